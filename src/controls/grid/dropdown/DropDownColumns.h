#pragma once
// The columns and items of the list drop-downs (the multi-column and the grid drop-down): a
// column has a width, colour, alignment, font, header text and whether it wraps, ends in "..."
// or sizes itself; an item has one text per column and an image index.
#include "controls/grid/dropdown/rules/Collection.h"
#include "platform/draw/Canvas.h"

#include <QFont>
#include <QStringList>
#include <functional>

namespace controls::grid::dropdown {

enum TColumnType { ctText, ctImage };

class TDropDownColumn : public TCollectionItem {
public:
    int Width = 80;
    platform::Color Color = 0xFFFFFF;
    platform::Alignment Alignment = platform::Alignment::taLeftJustify;
    bool Ellipsis = false;
    // The font of the column's item texts, with their colour.
    platform::Font Font;
    TColumnType ColumnType = ctText;
    QString Header;
    bool Wordwrap = false;
    bool AutoSize = false;
    void Assign(const platform::TPersistent* source) override;
};
using TDropDownColumns = TCollection<TDropDownColumn>;

// The texts of an item, one per column. Read as a list; a new list written tells the item's
// collection (OnChange), so that an open popup shows it.
class TDropDownItemTexts {
public:
    TDropDownItemTexts() = default;
    TDropDownItemTexts(const TDropDownItemTexts&) = delete;
    TDropDownItemTexts& operator=(const TDropDownItemTexts& other) { return *this = other.m_texts; }
    TDropDownItemTexts& operator=(const QStringList& texts)
    {
        if (texts == m_texts)
            return *this;
        m_texts = texts;
        if (m_changed)
            m_changed();
        return *this;
    }
    operator const QStringList&() const { return m_texts; }
    const QStringList& List() const { return m_texts; }
    qsizetype size() const { return m_texts.size(); }
    bool isEmpty() const { return m_texts.isEmpty(); }
    const QString& at(qsizetype i) const { return m_texts.at(i); }
    bool operator==(const QStringList& other) const { return m_texts == other; }

private:
    friend class TDropDownItem;
    QStringList m_texts;
    std::function<void()> m_changed;
};

class TDropDownItem : public TCollectionItem {
public:
    TDropDownItem() { Text.m_changed = [this] { Changed(); }; }
    TDropDownItem(const TDropDownItem&) = delete;
    TDropDownItem& operator=(const TDropDownItem&) = delete;
    int ImageIndex = -1;
    TDropDownItemTexts Text;
    // Copies the image index and the texts (a copy of an item is the whole item).
    void Assign(const platform::TPersistent* source) override;
    // The item's text for a column; empty where the item has none.
    QString TextAt(int column) const { return column >= 0 && column < Text.size() ? Text.at(column) : QString(); }
};

class TDropDownItems : public TCollection<TDropDownItem> {
public:
    // The first item whose text at column equals value (case-sensitive); items with fewer texts
    // are skipped. -1 when none.
    int IndexInColumn(int column, const QString& value) const;
};

} // namespace controls::grid::dropdown
