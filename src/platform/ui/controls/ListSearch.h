#pragma once
// Typing at a list (a drop-down list, the open list of a combo box): the keys typed choose the
// first item that begins with the whole typed text, blanks included, compared without regard
// to case, so that any item can be typed whole at full speed.
//
//   - A key that comes within the search interval of the one before (the platform's keyboard
//     input interval) adds to the text; after a longer pause it starts a new text.
//   - A continued text keeps the current item while that still begins with it, else looks
//     on from there; an item that is the whole text comes first ("x 10" is not left at
//     "x 10000"). A new text looks from the item after the current one, so that a letter
//     typed again later moves on to the next item with that letter.
//   - A text made of one letter typed again and again, which no item begins with, steps
//     through the items that begin with that letter.
//   - A text that no item begins with chooses nothing: the choice stays.
//
// The interval is measured between the keys' own time stamps as the window system gave them,
// so that a program busy for a moment does not break a word typed at full speed; a key without
// a stamp (one the program sends itself) is timed by the clock service.
//
// ComboListSearch applies it to a QComboBox: at the closed box of a pick list (one without a
// line edit) a typed key chooses the item as a pick (QComboBox::activated), and Space opens the
// list only while no search is under way; at the open list the typed keys move the list's
// cursor (Return then takes the item, as with the arrow keys).
#include <QString>
#include <cstdint>
#include <functional>

class QAbstractItemView;
class QComboBox;
class QKeyEvent;

namespace platform {

class ListSearch {
public:
    // One more typed text at the list: the item to make current, or -1 when no item begins
    // with the text. `stamp`: the key's time stamp in ms (0: none); `current`: the current item
    // (-1: none).
    int Type(const QString& text, uint64_t stamp, int current, int count, const std::function<QString(int)>& item);
    // A search is under way at the moment of the key stamped `stamp`.
    bool Searching(uint64_t stamp) const;
    // The text typed so far (empty once reset).
    QString Text() const { return m_typed; }
    void Reset();

private:
    bool Continues(uint64_t stamp, uint64_t tick) const;

    QString m_typed;
    uint64_t m_lastStamp = 0;
    uint64_t m_lastTick = 0;
};

// The text a key types at a list: one printable character with neither Ctrl nor Alt held;
// empty for every other key.
QString listSearchText(const QKeyEvent& e);

class ComboListSearch {
public:
    explicit ComboListSearch(QComboBox* combo) : m_combo(combo) {}

    // A key pressed at the closed box: true when the search took it (the caller passes it on
    // otherwise). Only a pick list searches here; an editable box types into its line edit.
    bool ClosedKey(QKeyEvent& e);
    // A key pressed at the open list: true when the search took it.
    bool ListKey(QKeyEvent& e);
    void Reset() { m_search.Reset(); }
    const ListSearch& Search() const { return m_search; }

private:
    int Find(const QKeyEvent& e, const QString& text, int current);

    QComboBox* m_combo;
    ListSearch m_search;
};

} // namespace platform
