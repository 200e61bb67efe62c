/*
 * Walks a parsed JSON tree and records each pair named by a scene collection key with the button
 * and multi-action step it lies in, plus folder buttons and page order. Read picks the layout,
 * Controllers and Buttons peel its outer layers, and Action and Steps narrow the place down;
 * whatever lacks the expected shape falls through to Visit and Value, which call each other down
 * to the leaves. The place travels down as an argument, so siblings cannot disturb each other,
 * while contents_ and enclosing_ are shared by the whole walk.
 */
#include "core/analysis/page_contents.h"

#include "core/collection_keys.h"
#include "core/qt_text.h"
#include "core/value_text.h"

#include <string_view>

namespace {

// The page layouts name their parts with these, letter case as written.
constexpr std::u16string_view kControllers = u"Controllers";
constexpr std::u16string_view kActions = u"Actions";
constexpr std::u16string_view kFolderAction = u"com.elgato.streamdeck.profile.openchild";

// The name must match exactly, letter case included, and the first match wins. A pair without a
// value is passed over, so a later one of the same name can still be found.
const json::TJSONValue* Member(const json::TJSONObject& object, std::u16string_view name) {
    for (const json::TJSONPair& pair : object.Pairs()) {
        if (pair.JsonValue != nullptr && pair.Name() == name) {
            return pair.JsonValue;
        }
    }
    return nullptr;
}

// Null and non-string values both give an empty text, so the result of Member can be passed
// straight in without a check.
QString TextOf(const json::TJSONValue* value) {
    const json::TJSONString* text = value != nullptr ? value->AsString() : nullptr;
    return text != nullptr ? ToQString(text->Text()) : QString();
}

const json::TJSONObject* ObjectMember(const json::TJSONObject& object, std::u16string_view name) {
    const json::TJSONValue* value = Member(object, name);
    return value != nullptr ? value->AsObject() : nullptr;
}

// A "Name" that is empty, absent or no string falls back to "UUID". The title stays empty when
// there are no states.
ActionSummary Summarize(const json::TJSONObject& action) {
    ActionSummary summary;
    summary.name = TextOf(Member(action, u"Name"));
    if (summary.name.isEmpty()) {
        summary.name = TextOf(Member(action, u"UUID"));
    }
    const json::TJSONValue* states = Member(action, u"States");
    const json::TJSONArray* list = states != nullptr ? states->AsArray() : nullptr;
    if (list == nullptr || list->Items().empty()) {
        return summary;
    }
    // The title the button shows now: that of its current state.
    std::size_t current = 0;
    // "State" counts only as a number inside the list. With two states, 1 gives the second title,
    // while 2 or -1 leaves index 0, so the lookup below stays in range.
    if (const json::TJSONValue* state = Member(action, u"State"); state && state->Kind() == json::JSONKind::Number) {
        bool ok = false;
        const int index = ToQString(ValueTextView(*state)).toInt(&ok);
        if (ok && index >= 0 && static_cast<std::size_t>(index) < list->Items().size()) {
            current = static_cast<std::size_t>(index);
        }
    }
    if (const json::TJSONObject* shown = list->Items()[current]->AsObject()) {
        summary.title = TextOf(Member(*shown, u"Title"));
    }
    return summary;
}

// Where the walk is: the button and step it is inside, kept as tree nodes, so that an action is
// summed up only when one of its pairs names a scene collection.
struct Where {
    bool inButton = false;
    QString controller;
    // A view of the pair's name, not a copy; Place turns it into a QString that can outlive the
    // walk.
    std::u16string_view position;
    const json::TJSONObject* action = nullptr;
    int routine = -1;
    int step = -1;
    int steps = 0;
    const json::TJSONObject* stepAction = nullptr;

    PairPlace Place() const {
        PairPlace place;
        place.inButton = inButton;
        place.controller = controller;
        place.position = ToQString(position);
        if (action != nullptr) {
            place.action = Summarize(*action);
        }
        place.routine = routine;
        place.step = step;
        place.steps = steps;
        if (stepAction != nullptr) {
            place.stepAction = Summarize(*stepAction);
        }
        return place;
    }
};

// Good for one Read: the result is moved out of contents_ at the end, and nothing resets it.
class PageReader {
public:
    PageContents Read(const json::TJSONValue* root) {
        const json::TJSONObject* object = root != nullptr ? root->AsObject() : nullptr;
        if (object == nullptr) {
            // A root that is an array still gets the generic walk, without a button; a null or
            // scalar root yields nothing.
            Value(root, {});
            return std::move(contents_);
        }
        contents_.name = TextOf(Member(*object, u"Name"));
        if (const json::TJSONObject* pages = ObjectMember(*object, u"Pages")) {
            if (const json::TJSONValue* order = Member(*pages, u"Pages"); order && order->AsArray()) {
                for (const json::TJSONValue* page : order->AsArray()->Items()) {
                    // An entry that is no string is kept as an empty text, so the later ones keep
                    // their positions.
                    contents_.pageOrder << TextOf(page);
                }
            }
        }
        // Each top-level pair takes exactly one path, so nothing is recorded twice. "Pages" takes
        // the generic one although its order was read above, as a key may lie inside it too.
        for (const json::TJSONPair& pair : object->Pairs()) {
            const json::TJSONValue* value = pair.JsonValue;
            if (pair.Name() == kControllers && value != nullptr && value->AsArray()) {
                contents_.isPage = true;
                Controllers(*value->AsArray());
            } else if (pair.Name() == kActions && value != nullptr && value->AsObject()) {
                // The oldest layout: one keypad's actions at the top of the page.
                contents_.isPage = true;
                Buttons(*value->AsObject(), QStringLiteral("Keypad"));
            } else {
                Visit(pair, {});
            }
        }
        return std::move(contents_);
    }

private:
    void Controllers(const json::TJSONArray& controllers) {
        for (const json::TJSONValue* item : controllers.Items()) {
            const json::TJSONObject* controller = item->AsObject();
            if (controller == nullptr) {
                Value(item, {});
                continue;
            }
            QString type = TextOf(Member(*controller, u"Type"));
            // A controller without a type is taken for a keypad, as in the oldest layout.
            if (type.isEmpty()) {
                type = QStringLiteral("Keypad");
            }
            for (const json::TJSONPair& pair : controller->Pairs()) {
                if (pair.Name() == kActions && pair.JsonValue != nullptr && pair.JsonValue->AsObject()) {
                    Buttons(*pair.JsonValue->AsObject(), type);
                } else {
                    Visit(pair, {});
                }
            }
        }
    }

    // "col,row" → action.
    void Buttons(const json::TJSONObject& actions, const QString& controller) {
        for (const json::TJSONPair& pair : actions.Pairs()) {
            const json::TJSONObject* action = pair.JsonValue != nullptr ? pair.JsonValue->AsObject() : nullptr;
            if (action == nullptr) {
                Visit(pair, {});
                continue;
            }
            Where place;
            place.inButton = true;
            place.controller = controller;
            place.position = pair.Name();
            place.action = action;
            const json::TJSONValue* uuid = Member(*action, u"UUID");
            // A folder button is listed only when its "Settings" is an object, even if the page
            // UUID there is missing and comes out empty. It is then walked like any other button,
            // so keys in its settings are still found.
            if (uuid != nullptr && uuid->AsString() != nullptr && uuid->AsString()->Text() == kFolderAction) {
                if (const json::TJSONObject* settings = ObjectMember(*action, u"Settings")) {
                    contents_.folders.push_back({TextOf(Member(*settings, u"ProfileUUID")), Summarize(*action).title});
                }
            }
            Action(*action, place);
        }
    }

    // A multi-action holds its steps two levels down: "Actions":[{"Actions":[step, ...]}, ...].
    void Action(const json::TJSONObject& action, const Where& place) {
        // With "Actions":[{"Actions":[a, b]}, {"Actions":[c]}], a and b are steps 0 and 1 of 2 in
        // routine 0, and c is step 0 of 1 in routine 1.
        for (const json::TJSONPair& pair : action.Pairs()) {
            if (pair.Name() != kActions || pair.JsonValue == nullptr || !pair.JsonValue->AsArray()) {
                Visit(pair, place);
                continue;
            }
            const auto routines = pair.JsonValue->AsArray()->Items();
            for (std::size_t r = 0; r < routines.size(); ++r) {
                const json::TJSONObject* routine = routines[r]->AsObject();
                if (routine == nullptr) {
                    Value(routines[r], place);
                    continue;
                }
                for (const json::TJSONPair& inner : routine->Pairs()) {
                    if (inner.Name() == kActions && inner.JsonValue != nullptr && inner.JsonValue->AsArray()) {
                        Steps(*inner.JsonValue->AsArray(), place, static_cast<int>(r));
                    } else {
                        Visit(inner, place);
                    }
                }
            }
        }
    }

    void Steps(const json::TJSONArray& steps, const Where& button, int routine) {
        const auto items = steps.Items();
        for (std::size_t s = 0; s < items.size(); ++s) {
            // Each step starts from a fresh copy of the button's place. A step that is no object
            // still counts and keeps its index, with a null stepAction. A multi-action nested in a
            // step is walked by Value, so its pairs carry the outer step's numbers.
            Where place = button;
            place.routine = routine;
            place.step = static_cast<int>(s);
            place.steps = static_cast<int>(items.size());
            place.stepAction = items[s]->AsObject();
            Value(items[s], place);
        }
    }

    // The generic walk, as deep as Replace's: a key's value is walked too, since Replace walks it
    // whenever the pair itself does not match.
    void Visit(const json::TJSONPair& pair, const Where& place) {
        if (pair.JsonValue == nullptr) {
            return;
        }
        if (!IsSceneCollectionKey(pair.Name())) {
            Value(pair.JsonValue, place);
            return;
        }
        // Taken before the push, so it is the new pair's own index. While the value is walked,
        // enclosing_ names this pair, and afterwards the outer one returns: a key inside pair 0
        // records 0, and a top-level sibling after it records -1 again. An index stays valid when
        // the vector grows, as a pointer would not.
        const int index = static_cast<int>(contents_.pairs.size());
        contents_.pairs.push_back(
            {ToQString(pair.Name()), ToQString(ValueTextView(*pair.JsonValue)), enclosing_, place.Place()});
        const int outer = enclosing_;
        enclosing_ = index;
        Value(pair.JsonValue, place);
        enclosing_ = outer;
    }

    void Value(const json::TJSONValue* value, const Where& place) {
        if (value == nullptr) {
            return;
        }
        if (const json::TJSONObject* object = value->AsObject()) {
            for (const json::TJSONPair& pair : object->Pairs()) {
                Visit(pair, place);
            }
        } else if (const json::TJSONArray* array = value->AsArray()) {
            for (const json::TJSONValue* item : array->Items()) {
                Value(item, place);
            }
        }
    }

    PageContents contents_;
    int enclosing_ = -1;
};

} // namespace

PageContents ReadPageContents(const json::TJSONValue* root) {
    return PageReader().Read(root);
}
