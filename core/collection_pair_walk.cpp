/*
 * Walks a JSON tree and hands its pairs to a visitor, each with the button, routine and step it
 * lies in, while gathering an outline of the page. The walk goes down through controllers,
 * buttons, actions and steps, and Value covers whatever has no such role. Each pair passes through
 * Enter, which calls the visitor and notes what the pair's value lies inside; Leave takes that
 * note back after the value is walked. The visitor may replace values on the way, so they are
 * looked up after Enter. A running number marks the pairs that name something of the asked kind.
 */
#include "core/collection_pair_walk.h"

#include "core/collection_keys.h"
#include "core/qt_text.h"
#include "core/text_compare.h"
#include "core/value_text.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// The page layouts name their parts with these, letter case as written.
constexpr std::u16string_view kControllers = u"Controllers";
// Used at two levels, told apart by the value's type: an object maps positions to buttons, an
// array holds routines or steps.
constexpr std::u16string_view kActions = u"Actions";
constexpr std::u16string_view kFolderAction = u"com.elgato.streamdeck.profile.openchild";
// The older layout keeps a multi-action's steps in its settings: a Multi Action's under "Routine", a
// Multi Action Switch's (".routine2") under "Routine" and "RoutineAlt", one per state.
constexpr std::u16string_view kMultiActionPrefix = u"com.elgato.streamdeck.multiactions.";
constexpr std::u16string_view kMultiActionSwitch = u"com.elgato.streamdeck.multiactions.routine2";
constexpr std::u16string_view kSettings = u"Settings";
// The order matters: an entry's index is the routine number its steps get, 0 for "Routine" and 1
// for "RoutineAlt".
constexpr std::array<std::u16string_view, 2> kRoutineKeys = {u"Routine", u"RoutineAlt"};

// Finds the first pair of exactly this name that has a value. A pair without one is passed over,
// so a non-null result can be used at once.
const json::TJSONValue* Member(const json::TJSONObject& object, std::u16string_view name) {
    for (const json::TJSONPair& pair : object.Pairs()) {
        if (pair.JsonValue != nullptr && pair.Name() == name) {
            return pair.JsonValue;
        }
    }
    return nullptr;
}

QString TextOf(const json::TJSONValue* value) {
    const json::TJSONString* text = value != nullptr ? value->AsString() : nullptr;
    return text != nullptr ? ToQString(text->Text()) : QString();
}

const json::TJSONObject* ObjectMember(const json::TJSONObject& object, std::u16string_view name) {
    const json::TJSONValue* value = Member(object, name);
    return value != nullptr ? value->AsObject() : nullptr;
}

// Whether a routine after the first holds a step: "Actions":[{"Actions":[...]}, {"Actions":[step]}].
bool LaterRoutineHoldsSteps(std::span<json::TJSONValue* const> routines) {
    for (std::size_t r = 1; r < routines.size(); ++r) {
        const json::TJSONObject* routine = routines[r]->AsObject();
        const json::TJSONValue* steps = routine != nullptr ? Member(*routine, kActions) : nullptr;
        if (steps != nullptr && steps->AsArray() != nullptr && !steps->AsArray()->Items().empty()) {
            return true;
        }
    }
    return false;
}

std::u16string_view UuidOf(const json::TJSONObject& action) {
    const json::TJSONValue* uuid = Member(action, u"UUID");
    const json::TJSONString* text = uuid != nullptr ? uuid->AsString() : nullptr;
    return text != nullptr ? text->Text() : std::u16string_view();
}

// Reads an action's UUID, name and shown title into texts of their own. A nameless action other
// than a multi-action goes by its UUID, and without any States the title stays empty.
ActionSummary Summarize(const json::TJSONObject& action) {
    ActionSummary summary;
    summary.uuid = TextOf(Member(action, u"UUID"));
    summary.name = TextOf(Member(action, u"Name"));
    if (summary.name.isEmpty()) {
        // The application writes the multi-actions' names; a profile made by hand may lack them.
        summary.name = summary.uuid == ToQString(kMultiActionSwitch)            ? QStringLiteral("Multi Action Switch")
                       : summary.uuid.startsWith(ToQString(kMultiActionPrefix)) ? QStringLiteral("Multi Action")
                                                                                : summary.uuid;
    }
    const json::TJSONValue* states = Member(action, u"States");
    const json::TJSONArray* list = states != nullptr ? states->AsArray() : nullptr;
    if (list == nullptr || list->Items().empty()) {
        return summary;
    }
    // The title the button shows now: that of its current state.
    std::size_t current = 0;
    if (const json::TJSONValue* state = Member(action, u"State"); state && state->Kind() == json::JSONKind::Number) {
        bool ok = false;
        // Anything but a whole number within the list leaves the first state: with two states,
        // State 1 shows the second title, and State 2 or -1 the first.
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

class CollectionPairWalk {
public:
    CollectionPairWalk(std::u16string_view listedText, NameKind kind, PairVisitor& visitor)
        : listedText_(listedText), kind_(kind), visitor_(visitor) {}

    // Good for one call per walker: it moves the outline out, and the counter would go on from
    // where it stood.
    PageOutline Walk(json::TJSONValue* root) {
        json::TJSONObject* object = root != nullptr ? root->AsObject() : nullptr;
        if (object == nullptr) {
            Value(root, {});
            return std::move(outline_);
        }
        // Name and page order are read before the visitor meets a pair, so they are the texts as
        // they stood before any replacement.
        outline_.name = TextOf(Member(*object, u"Name"));
        if (const json::TJSONObject* pages = ObjectMember(*object, u"Pages")) {
            if (const json::TJSONValue* order = Member(*pages, u"Pages"); order && order->AsArray()) {
                for (const json::TJSONValue* page : order->AsArray()->Items()) {
                    outline_.pageOrder << TextOf(page);
                }
            }
        }
        const ButtonNodes outside;
        for (json::TJSONPair& pair : object->Pairs()) {
            const Entered entered = Enter(pair, *object, outside);
            json::TJSONValue* value = pair.JsonValue;
            if (!entered.walkInto) {
                continue;
            }
            if (pair.Name() == kControllers && value->AsArray()) {
                outline_.isPage = true;
                Controllers(*value->AsArray());
            } else if (pair.Name() == kActions && value->AsObject()) {
                // The oldest layout: one keypad's actions at the top of the page.
                outline_.isPage = true;
                Buttons(*value->AsObject(), QStringLiteral("Keypad"));
            } else {
                Value(value, outside);
            }
            Leave(entered);
        }
        return std::move(outline_);
    }

private:
    // What entering a pair's value pushed, to be taken back when the walk leaves it.
    struct Entered {
        // False for a pair without a value: nothing was pushed then, so callers go on to the next
        // pair without calling Leave.
        bool walkInto = false;
        bool listed = false;
        bool key = false;
    };

    void Controllers(const json::TJSONArray& controllers) {
        const ButtonNodes outside;
        for (json::TJSONValue* item : controllers.Items()) {
            json::TJSONObject* controller = item->AsObject();
            if (controller == nullptr) {
                Value(item, outside);
                continue;
            }
            // Read ahead of the loop, because "Type" may come after "Actions" among the
            // controller's pairs.
            QString type = TextOf(Member(*controller, u"Type"));
            if (type.isEmpty()) {
                type = QStringLiteral("Keypad");
            }
            for (json::TJSONPair& pair : controller->Pairs()) {
                const Entered entered = Enter(pair, *controller, outside);
                if (!entered.walkInto) {
                    continue;
                }
                if (pair.Name() == kActions && pair.JsonValue->AsObject()) {
                    Buttons(*pair.JsonValue->AsObject(), type);
                } else {
                    Value(pair.JsonValue, outside);
                }
                Leave(entered);
            }
        }
    }

    // "col,row" → action.
    void Buttons(json::TJSONObject& actions, const QString& controller) {
        const ButtonNodes outside;
        for (json::TJSONPair& pair : actions.Pairs()) {
            // A name that leads to an action is a position such as "0,1" and not a key, and Enter
            // is told so. With a value of another type the pair is treated as an ordinary one.
            const bool isAction = pair.JsonValue != nullptr && pair.JsonValue->AsObject() != nullptr;
            const Entered entered = Enter(pair, actions, outside, isAction);
            if (!entered.walkInto) {
                continue;
            }
            json::TJSONObject* action = pair.JsonValue->AsObject();
            if (action == nullptr) {
                Value(pair.JsonValue, outside);
                Leave(entered);
                continue;
            }
            ButtonNodes place;
            place.inButton = true;
            place.controller = controller;
            place.position = pair.Name();
            place.action = action;
            const json::TJSONValue* uuid = Member(*action, u"UUID");
            if (uuid != nullptr && uuid->AsString() != nullptr && uuid->AsString()->Text() == kFolderAction) {
                // Noted before the action's own pairs reach the visitor, so the outline has the
                // title from before any replacement in them.
                if (const json::TJSONObject* settings = ObjectMember(*action, u"Settings")) {
                    outline_.folders.push_back({TextOf(Member(*settings, u"ProfileUUID")), Summarize(*action).title});
                }
            }
            // Ahead of Action, so that a button's own names get lower numbers than those of its
            // steps.
            NumberNamePairs(*action, place);
            Action(*action, place);
            Leave(entered);
        }
    }

    // A multi-action holds its steps two levels down: "Actions":[{"Actions":[step, ...]}, ...], one
    // routine per state; in the older layout under its settings (kRoutineKeys).
    void Action(json::TJSONObject& action, const ButtonNodes& place) {
        const bool multiAction = UuidOf(action).starts_with(kMultiActionPrefix);
        for (json::TJSONPair& pair : action.Pairs()) {
            const Entered entered = Enter(pair, action, place);
            if (!entered.walkInto) {
                continue;
            }
            if (multiAction && pair.Name() == kSettings && pair.JsonValue->AsObject()) {
                RoutinesInSettings(*pair.JsonValue->AsObject(), place, UuidOf(action) == kMultiActionSwitch);
                Leave(entered);
                continue;
            }
            if (pair.Name() != kActions || !pair.JsonValue->AsArray()) {
                Value(pair.JsonValue, place);
                Leave(entered);
                continue;
            }
            // A Multi Action with three steps in its first routine and none in its second counts
            // as 1 routine, one with steps in both as 2, and a switch has its full number whatever
            // they hold.
            const auto routines = pair.JsonValue->AsArray()->Items();
            // The application writes a Multi Action with a second, empty routine, as if it had a
            // second state: only a switch's steps, or those of one whose later routine holds any,
            // sit in one of several routines.
            const int shownRoutines = UuidOf(action) == kMultiActionSwitch || LaterRoutineHoldsSteps(routines)
                                          ? static_cast<int>(routines.size())
                                          : 1;
            // Goes over all routines even when the count shown is 1, because the visitor is to
            // meet the pairs of an empty one too.
            for (std::size_t r = 0; r < routines.size(); ++r) {
                json::TJSONObject* routine = routines[r]->AsObject();
                if (routine == nullptr) {
                    Value(routines[r], place);
                    continue;
                }
                for (json::TJSONPair& inner : routine->Pairs()) {
                    const Entered innerEntered = Enter(inner, *routine, place);
                    if (!innerEntered.walkInto) {
                        continue;
                    }
                    if (inner.Name() == kActions && inner.JsonValue->AsArray()) {
                        Steps(*inner.JsonValue->AsArray(), place, static_cast<int>(r), shownRoutines);
                    } else {
                        Value(inner.JsonValue, place);
                    }
                    Leave(innerEntered);
                }
            }
            Leave(entered);
        }
    }

    // "Routine" and "RoutineAlt" of a multi-action's settings, the second for a switch's second state;
    // the settings' other pairs as any value.
    void RoutinesInSettings(json::TJSONObject& settings, const ButtonNodes& place, bool isSwitch) {
        // Counted in a pass of its own, because the steps of "Routine" need the total and
        // "RoutineAlt" may come after it. A switch has 2 whatever its settings hold; another
        // multi-action has 2 only with a step in "RoutineAlt", else 1.
        int routines = isSwitch ? 2 : 1;
        for (const json::TJSONPair& pair : settings.Pairs()) {
            const json::TJSONArray* steps = pair.JsonValue != nullptr ? pair.JsonValue->AsArray() : nullptr;
            if (pair.Name() == kRoutineKeys[1] && steps != nullptr && !steps->Items().empty()) {
                routines = 2;
            }
        }
        for (json::TJSONPair& pair : settings.Pairs()) {
            const Entered entered = Enter(pair, settings, place);
            if (!entered.walkInto) {
                continue;
            }
            const auto routine = std::ranges::find(kRoutineKeys, pair.Name());
            if (routine != kRoutineKeys.end() && pair.JsonValue->AsArray()) {
                Steps(*pair.JsonValue->AsArray(), place, static_cast<int>(routine - kRoutineKeys.begin()), routines);
            } else {
                Value(pair.JsonValue, place);
            }
            Leave(entered);
        }
    }

    // Steps count from 0: the third of five gets step 2 and steps 5. Each works on its own copy of
    // the button's place, so nothing set for one step shows in the next.
    void Steps(const json::TJSONArray& steps, const ButtonNodes& button, int routine, int routines) {
        const auto items = steps.Items();
        for (std::size_t s = 0; s < items.size(); ++s) {
            ButtonNodes place = button;
            place.routine = routine;
            place.routines = routines;
            place.step = static_cast<int>(s);
            place.steps = static_cast<int>(items.size());
            place.stepAction = items[s]->AsObject();
            if (place.stepAction != nullptr) {
                NumberNamePairs(*place.stepAction, place);
            }
            // A step's pairs are walked as plain values, so a multi-action nested in a step adds
            // no level: its pairs keep this step's place.
            Value(items[s], place);
        }
    }

    // A button's action or a multi-action's step: where scenes, sources and filters are named.
    void NumberNamePairs(json::TJSONObject& action, const ButtonNodes& place) {
        // Enter numbers the scene collection pairs itself as it meets them, so this kind has
        // nothing to number here.
        if (kind_ == NameKind::SceneCollection) {
            return;
        }
        for (const NamePair& found : NamePairsOf(action, kind_)) {
            visitor_.MeetNumbered({nextNumber_++, nullptr, &found, place});
        }
    }

    // The walk for parts with no role in the layout. An array adds no pair, so its items stay
    // inside the same pairs and place; texts, numbers and other single values end the descent.
    void Value(json::TJSONValue* value, const ButtonNodes& place) {
        if (value == nullptr) {
            return;
        }
        if (json::TJSONObject* object = value->AsObject()) {
            for (json::TJSONPair& pair : object->Pairs()) {
                const Entered entered = Enter(pair, *object, place);
                if (entered.walkInto) {
                    Value(pair.JsonValue, place);
                    Leave(entered);
                }
            }
        } else if (const json::TJSONArray* array = value->AsArray()) {
            for (json::TJSONValue* item : array->Items()) {
                Value(item, place);
            }
        }
    }

    // Hands the pair to the visitor, then notes what its value lies inside for the pairs in it.
    // The value is taken after the visitor has had the pair: a value Replace gave it is what the walk
    // goes into.
    Entered Enter(json::TJSONPair& pair, json::TJSONObject& holder, const ButtonNodes& place,
                  bool buttonPosition = false) {
        const std::u16string_view name = pair.Name();
        const std::u16string_view value =
            pair.JsonValue != nullptr ? ValueTextView(*pair.JsonValue) : std::u16string_view();
        const bool key = IsSceneCollectionKey(name);
        const bool listed = key || (!listedText_.empty() && ContainsText(name, listedText_));
        bool insideSameKeyValue = false;
        // A key is compared with the values of the key pairs around it. A button position is left
        // out, since its name is a place on the device even if it reads like a key.
        if (key && !buttonPosition) {
            insideSameKeyValue = std::ranges::any_of(
                keyValues_, [value](std::u16string_view outer) { return SameTextIgnoringAsciiCase(outer, value); });
        }
        // insideListed_ is read before this pair raises it, so the visitor learns about the pairs
        // around this one, not the pair itself.
        const WalkedPair met{pair,           holder, name, value, listed, key, insideListed_ > 0, insideSameKeyValue,
                             buttonPosition, place};
        visitor_.Meet(met);
        // The number follows Meet, and the value is checked afresh because Meet may have changed
        // the pair. &met is the address of a local, so a visitor must not keep it past the call.
        if (kind_ == NameKind::SceneCollection && key && !buttonPosition && pair.JsonValue != nullptr) {
            visitor_.MeetNumbered({nextNumber_++, &met, nullptr, place});
        }
        Entered entered;
        entered.walkInto = pair.JsonValue != nullptr;
        if (!entered.walkInto) {
            return entered;
        }
        entered.listed = listed;
        entered.key = key && !buttonPosition;
        if (entered.listed) {
            ++insideListed_;
        }
        if (entered.key) {
            keyValues_.push_back(value);
        }
        return entered;
    }

    // Undoes what Enter noted in `entered` without looking at the pair again, which may have
    // changed meanwhile. Calls must come in the reverse order of Enter, since pop_back drops the
    // innermost text.
    void Leave(const Entered& entered) {
        if (entered.listed) {
            --insideListed_;
        }
        if (entered.key) {
            keyValues_.pop_back();
        }
    }

    std::u16string_view listedText_;
    NameKind kind_;
    PairVisitor& visitor_;
    // Counts from 0 through the whole walk, across controllers, buttons and steps. Scene
    // collection numbers come out the same in a second walk as long as the tree is unchanged.
    int nextNumber_ = 0;
    PageOutline outline_;
    // A count and not a flag, because listed pairs nest: with two around, leaving the inner one
    // goes from 2 to 1 and the walk is still inside a listed pair.
    int insideListed_ = 0;
    std::vector<std::u16string_view> keyValues_; // the value texts of the key pairs the walk is inside
};

} // namespace

// Turns the nodes into texts that no longer depend on the tree. They are read at the time of the
// call, so after a replacement they show the new values, and a visitor that does not ask spares
// the walk the cost.
PairPlace ButtonNodes::Place() const {
    PairPlace place;
    place.inButton = inButton;
    place.controller = controller;
    place.position = ToQString(position);
    if (action != nullptr) {
        place.action = Summarize(*action);
    }
    place.routine = routine;
    place.routines = routines;
    place.step = step;
    place.steps = steps;
    if (stepAction != nullptr) {
        place.stepAction = Summarize(*stepAction);
    }
    return place;
}

// Makes a new walker for each call, so numbers start at 0 and nothing carries over from an earlier
// walk. The listed text and the visitor are used by the walker only until the call returns.
PageOutline WalkCollectionPairs(json::TJSONValue* root, std::u16string_view listedText, NameKind kind,
                                PairVisitor& visitor) {
    return CollectionPairWalk(listedText, kind, visitor).Walk(root);
}
