#pragma once

class QAbstractItemView;
class QString;
class TForm1;

// What a screen reader and a user without a mouse need of the window: every control named by the
// label that stands beside it (or by a name of its own where none does) and described where its
// caption does not say it all, labels and captions reached by Alt and a letter, Enter pressing the
// focused button as Space does, and Enter in the new name field asking to Replace.
void SetUpAccessibility(TForm1& form);

// Shows the line above the button list and tells it to a screen reader: the list is named by it,
// and while a row of the list has the focus (the user checks or unchecks rows) the change is said
// as that row's news.
void ShowButtonListHeading(TForm1& form, const QString& heading);

// A list tells screen readers that it has the focus after it has told them of the item under its
// cursor, and they follow the list, not the item: the user would hear which list, not which name or
// row. Once the list has been told, the item is told again.
void TellItemUnderCursorOnFocus(QAbstractItemView& list);
