// The column filter drop-down: a release on a header cell's filter button opens the list of the
// column's filter values under the button (FilterDropDown's colour, font and size); a choice in
// the plain list filters at once (FilterSelect), the check list filters by its checked entries
// when it closes (FilterCheck).
#include "controls/grid/auxwin/GridAux.h"

#include "controls/grid/auxwin/WidestText.h"

#include <QFontMetrics>

namespace controls::grid {

void TExtStringGridAux::closeFilterDropDown()
{
    if (m_dropList && m_dropList->isVisible())
        m_dropList->hide();
    if (m_dropCheckList && m_dropCheckList->isVisible()) {
        // Closing the check list applies it.
        m_dropCheckList->hide();
        if (m_dropCheckList->OnCancel)
            m_dropCheckList->OnCancel(m_dropCheckList);
    }
}

bool TExtStringGridAux::FilterDropDownRelease(int x, int y)
{
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    // A block shows one button, its base cell's, at the block's end: a point anywhere on the
    // block aims at the base cell and the block's rectangle.
    bool block = false;
    if (c >= 0 && r >= 0 && IsMergedCell(RealColIndex(c), r)) {
        const QPoint base = BaseCell(RealColIndex(c), r);
        if (const int bc = DisplColIndex(base.x()); bc >= 0) {
            c = bc;
            r = base.y();
            block = true;
        }
    }
    const bool open = (m_dropList && m_dropList->isVisible()) || (m_dropCheckList && m_dropCheckList->isVisible());
    const int rc = c >= 0 ? RealColIndex(c) : -1;
    if (r != FilterDropDownRow || c < 0 || (open && rc == FilterColumn())) {
        if (!open)
            return false;
        closeFilterDropDown();
        SetFilterColumn(-1);
        return true;
    }
    const Rect cell = block ? CellRect(c, r) : cellRect(c, r);
    // The button stands at the cell's end: its right, or its left right to left.
    const int at = mirroredIn(x, cell);
    if (!(at > cell.right - 16 && at < cell.right - 3 && y < cell.top + 19))
        return false;
    // A fixed column offers the automatic values only with fdAll (GetColumnFilter knows), but
    // always what OnGetColumnFilter gives it: its button shows then.
    if (!GetColumnFilter(rc))
        return false;
    closeFilterDropDown();
    SetFilterColumn(rc);
    m_dropColumn = rc;
    // Each entry shows its display part; the check list ticks the entries whose condition (the
    // part after "=", else the whole entry) the column's filter holds.
    const int n = FilterList().Count();
    QStringList entries;
    entries.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString& e = FilterList().Strings(i);
        const qsizetype eq = e.indexOf(u'=');
        entries << (eq < 0 ? e : e.left(eq));
    }
    QListView* list = nullptr;
    int widest = 0;
    if (FilterDropDownCheck) {
        if (!m_dropCheckList) {
            m_dropCheckList = new TDropCheckList(this);
            m_dropCheckList->OnCancel = [this](QObject*) {
                // The user closed the check list: its checked entries make the filter.
                SetFilterColumn(m_dropColumn);
                std::vector<char>& checks = FilterChecks();
                checks.assign(size_t(m_dropCheckList->count()), 0);
                for (int i = 0; i < m_dropCheckList->count(); ++i)
                    checks[size_t(i)] = m_dropCheckList->item(i)->checkState() == Qt::Checked ? 1 : 0;
                FilterCheck();
                m_dropCheckList->update();
                SetFilterColumn(-1);
            };
        }
        m_dropCheckList->clear();
        m_dropCheckList->setFont(FilterDropDown.Font);
        for (int i = 0; i < n; ++i) {
            const QString& e = FilterList().Strings(i);
            const qsizetype eq = e.indexOf(u'=');
            QString condition = eq < 0 ? e : e.mid(eq + 1);
            if (condition == FilterDropDownClear)
                condition.clear();
            bool ticked = false;
            for (int f = 0; f < Filter.Count() && !ticked; ++f)
                ticked = Filter.Items(f)->Column == rc && Filter.Items(f)->Condition == condition;
            m_dropCheckList->AddCheckItem(entries[i], ticked);
        }
        widest = WidestText(m_dropCheckList->font(), entries).Width;
        list = m_dropCheckList;
    } else {
        if (!m_dropList) {
            m_dropList = new TDropList(this);
            // The choice belongs to the column the list opened for, whatever took the focus
            // from the list on the way.
            m_dropList->OnSelect = [this](QObject*, int index) {
                SetFilterColumn(m_dropColumn);
                FilterSelect(index);
            };
            m_dropList->OnCancel = [this](QObject*) { SetFilterColumn(-1); };
        }
        // Emptied before the font changes, so that only the new entries are measured.
        m_dropList->clear();
        m_dropList->setFont(FilterDropDown.Font);
        m_dropList->SetItems(std::move(entries));
        if (m_dropList->count() > 0)
            m_dropList->setCurrentRow(0);
        widest = m_dropList->WidestItemWidth();
        list = m_dropList;
    }
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, platform::toQColor(FilterDropDown.Color));
    list->setPalette(pal);
    int width = widest + 8;
    int height = FilterDropDown.Height;
    if (FilterDropDown.AutoSize) {
        const int item = n > 0 ? list->sizeHintForRow(0) : QFontMetrics(list->font()).height();
        width = 2 * item + widest;
        height = std::min(item * n + 4, 400);
    } else {
        width = std::max(width, FilterDropDown.Width);
    }
    int left = cell.right - 16;
    if (FilterDropDown.ColumnWidth) {
        left = cell.left;
        width = cell.right - cell.left;
    }
    if (rightToLeft()) {
        // Right to left the list hangs from the button at the cell's left, towards the left.
        if (!FilterDropDown.ColumnWidth)
            left = cell.left + 16 - width;
        if (left < 0)
            left = std::max(0, std::min(cell.left, viewport()->width() - width));
    } else if (left + width > viewport()->width()) {
        left = std::max(0, cell.right - width);
    }
    const QPoint global = viewport()->mapToGlobal(QPoint(left, cell.top + 16));
    list->setGeometry(global.x(), global.y(), width, height);
    list->show();
    list->setFocus();
    return true;
}

} // namespace controls::grid
