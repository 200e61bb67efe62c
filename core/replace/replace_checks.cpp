#include "core/replace/replace_checks.h"

#include "core/profile_paths.h"
#include "core/qt_text.h"
#include "core/text_compare.h"

namespace {

std::optional<Problem> NamesRefusal(NameKind kind, const QString& currentName, const QString& newName) {
    const QString word = NameKindWord(kind);
    if (newName.isEmpty()) {
        return Problem{QStringLiteral("New ") + word + QStringLiteral(" name cannot be empty")};
    }
    if (currentName.isEmpty()) {
        return Problem{QStringLiteral("Current ") + word + QStringLiteral(" name cannot be empty")};
    }
    if (SameText(ToView(currentName), ToView(newName))) {
        return Problem{QStringLiteral("You chose the same ") + word + QStringLiteral(" name - nothing to change")};
    }
    return std::nullopt;
}

} // namespace

std::optional<Problem> ReplaceRefusal(const ReplaceRequest& request, RunFolders& folders) {
    const NameKind kind = request.renames.empty() ? request.kind : request.renames.front().kind;
    const QString word = NameKindWord(kind);
    if (request.renames.empty()) {
        if (std::optional<Problem> problem = NamesRefusal(request.kind, request.currentName, request.newName)) {
            return problem;
        }
    }
    for (const Rename& rename : request.renames) {
        if (std::optional<Problem> problem = NamesRefusal(rename.kind, rename.currentName, rename.newName)) {
            return problem;
        }
    }

    // The confirmation names the selected profile (or every profile), so the files rewritten must be
    // that profile's (or theirs).
    if (request.manifestPaths.isEmpty()) {
        return Problem{request.allProfiles
                           ? QStringLiteral("No Stream Deck profile is listed.\r\n\r\nChoose the folder that holds the "
                                            "profiles, press \"Refresh\", then \"Analyze all profiles\". Nothing was "
                                            "changed.")
                           : QStringLiteral("No Stream Deck profile is selected.\r\n\r\nSelect a profile, analyse it, "
                                            "then choose the ") +
                                 word + QStringLiteral(" name to be replaced.")};
    }
    if (!IsFileListOf(request.manifestPaths, request.files)) {
        if (request.allProfiles) {
            return Problem{QStringLiteral("The profiles analysed last are not all the profiles listed.\r\n\r\nPress "
                                          "\"Analyze all profiles\", then choose the ") +
                           word + QStringLiteral(" name to be replaced. Nothing was changed.")};
        }
        return Problem{QStringLiteral("The selected profile \"%1\" is not the profile analysed last.\r\n\r\nAnalyse "
                                      "it, then choose the %2 name to be replaced. Nothing was changed.")
                           .arg(request.profileNames.front(), word)};
    }
    // The backup copies the folder in the field; it must hold every file that will be rewritten.
    if (std::optional<Problem> problem = BackupFolderProblem(request.profileFolder)) {
        return problem;
    }
    for (const QString& file : request.files) {
        if (!IsSameOrInsideFolder(file, request.profileFolder)) {
            return Problem{QStringLiteral("The analysed profile does not lie in the profile folder \"%1\", so the "
                                          "backup would not hold its files.\r\n\r\nPress \"Refresh\", analyse the "
                                          "profile again, then choose the %2 name to be replaced. Nothing was changed.")
                               .arg(request.profileFolder, word)};
        }
    }
    for (qsizetype i = 0; i < request.manifestPaths.size(); ++i) {
        if (std::optional<Problem> problem =
                LinkProblem(request.profileFolder, request.manifestPaths[i], request.profileNames[i], folders)) {
            return problem;
        }
    }
    return std::nullopt;
}
