#include "platform/ui/controls/Controls.h"

#include "platform/draw/TextFit.h"

#include <QAbstractItemView>
#include <QFontInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QValidator>
#include <algorithm>
#include <limits>

namespace platform::ctl {

bool Control::canFocus() const
{
    for (const QWidget* w = self_; w; w = w->parentWidget()) {
        if (w->isHidden() || !w->isEnabled())
            return false;
        if (w->isWindow())
            break;
    }
    return true;
}

void Control::focus() { self_->setFocus(Qt::OtherFocusReason); }

bool Control::focused() const { return self_->window()->focusWidget() == self_; }

// Applies the length limit and the lower case to what the user types or pastes; text set in
// code passes untouched. The new text is compared with the last text the edit held: what lies
// between their common start and end is the user's insertion.
class Edit::InputRule final : public QValidator {
public:
    explicit InputRule(Edit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override
    {
        if (edit_->settingText_ || (!edit_->lowerCase_ && edit_->maxLength_ <= 0))
            return Acceptable;
        const QString& old = edit_->lastText_;
        if (input == old)
            return Acceptable;
        const qsizetype shorter = std::min(old.size(), input.size());
        qsizetype prefix = 0;
        while (prefix < shorter && old.at(prefix) == input.at(prefix))
            ++prefix;
        qsizetype suffix = 0;
        while (suffix < shorter - prefix && old.at(old.size() - 1 - suffix) == input.at(input.size() - 1 - suffix))
            ++suffix;
        const qsizetype removed = old.size() - prefix - suffix;
        QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        if (edit_->lowerCase_)
            inserted = inserted.toLower();
        if (edit_->maxLength_ > 0) {
            const qsizetype room = std::max<qsizetype>(0, edit_->maxLength_ - (old.size() - removed));
            if (inserted.size() > room)
                inserted.truncate(room);
        }
        const QString result = old.left(prefix) + inserted + old.right(suffix);
        if (result == old)
            return Invalid; // nothing of the change fits: the edit keeps its text
        input = result;
        pos = static_cast<int>(prefix + inserted.size());
        return Acceptable;
    }

private:
    Edit* edit_;
};

Edit::Edit(QWidget* parent) : QLineEdit(parent), Control(this)
{
    // QLineEdit cuts every text, set in code too, to 32,767 characters unless told otherwise: a
    // longer value from a file went back into it cut. The typing limit is the rule's.
    QLineEdit::setMaxLength(std::numeric_limits<int>::max());
    setValidator(new InputRule(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        lastText_ = t;
        changed_ = true;
        if (cut_ && !settingText_) {
            // Changed by a way that does not go through setText: what shows is the text now.
            cut_ = false;
            whole_.clear();
        }
        if (onChange && !quiet_)
            onChange(*this);
    });
}

void Edit::setText(const QString& text)
{
    const bool was = settingText_;
    settingText_ = true;
    const QString before = this->text();
    const QString shown = hasFocus() ? text : shownLine(text, font());
    cut_ = shown.size() != text.size();
    whole_ = cut_ ? text : QString();
    changed_ = false;
    QLineEdit::setText(shown);
    if (cut_)
        setCursorPosition(0); // the start shows, as it does of the whole text
    // Two long texts may show the same start: the value changed all the same.
    if (!changed_ && before != text && onChange)
        onChange(*this);
    settingText_ = was;
}

void Edit::showQuietly(const QString& text)
{
    const bool was = settingText_, wasQuiet = quiet_;
    settingText_ = quiet_ = true;
    QLineEdit::setText(text);
    setCursorPosition(0);
    settingText_ = was;
    quiet_ = wasQuiet;
}

void Edit::showWhole()
{
    if (!cut_)
        return;
    const QString whole = std::move(whole_);
    cut_ = false;
    whole_.clear();
    showQuietly(whole);
}

bool Edit::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
        showWhole();
        break;
    default:
        break;
    }
    return QLineEdit::event(e);
}

void Edit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (cut_)
        return;
    const QString all = QLineEdit::text();
    const QString shown = shownLine(all, font());
    if (shown.size() == all.size())
        return;
    whole_ = all;
    cut_ = true;
    showQuietly(shown);
}

void Edit::keyPressEvent(QKeyEvent* e)
{
    const QString typed = e->text();
    const bool isCharacter = typed.size() == 1 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!onKeyPress || !isCharacter) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QChar key = typed.at(0);
    onKeyPress(*this, key);
    if (key.isNull()) {
        e->accept();
        return;
    }
    if (key == typed.at(0)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    QKeyEvent replaced(e->type(), e->key(), e->modifiers(), QString(key), e->isAutoRepeat(), e->count());
    QLineEdit::keyPressEvent(&replaced);
    e->setAccepted(replaced.isAccepted());
}

CheckBox::CheckBox(QWidget* parent) : QCheckBox(parent), Control(this)
{
    connect(this, &QCheckBox::toggled, this, [this] {
        if (onClick)
            onClick(*this);
    });
}

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent), Control(this)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] {
        if (onChange)
            onChange(*this);
    });
    view()->installEventFilter(this);
}

void ComboBox::keyPressEvent(QKeyEvent* e)
{
    if (!search_.ClosedKey(*e))
        QComboBox::keyPressEvent(e);
}

bool ComboBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == view() && e->type() == QEvent::KeyPress && search_.ListKey(*static_cast<QKeyEvent*>(e)))
        return true;
    return QComboBox::eventFilter(watched, e);
}

QStringList ComboBox::items() const
{
    QStringList l;
    for (int i = 0; i < count(); ++i)
        l << itemText(i);
    return l;
}

void ComboBox::setItems(const QStringList& items)
{
    clear();
    addItems(items);
    setCurrentIndex(-1);
}

void ComboBox::setItemIndex(int index)
{
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

bool addressDot(QChar& key, Edit* next)
{
    if (key != QLatin1Char('.'))
        return false;
    key = QChar();
    if (next && next->canFocus()) {
        next->focus();
        next->selectAll();
    }
    return true;
}

void fitLabels(QWidget* container, int minPixelSize)
{
    constexpr int kGap = 2;
    const QList<QWidget*> children = container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    // The room up to the first shown control that starts right of `w` on its row; -1 for none.
    const auto roomRightOf = [&](const QWidget* w) {
        int room = -1;
        for (const QWidget* other : children) {
            if (other == w || other->isHidden() || qobject_cast<const QLabel*>(other))
                continue;
            const bool sameRow = other->y() < w->y() + w->height() && w->y() < other->y() + other->height();
            if (sameRow && other->x() > w->x() && (room < 0 || other->x() - w->x() - kGap < room))
                room = other->x() - w->x() - kGap;
        }
        return room;
    };
    const auto shrink = [&](QWidget* w, int room, const std::function<int()>& needed) {
        QFont f = w->font();
        int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
        while (needed() > room && px > minPixelSize) {
            f.setPixelSize(--px);
            w->setFont(f);
        }
    };
    for (Label* l : container->findChildren<Label*>(Qt::FindDirectChildrenOnly)) {
        const int room = roomRightOf(l);
        l->setFont(container->font());
        l->adjustSize();
        if (room <= 0 || l->width() <= room)
            continue;
        shrink(l, room, [l] {
            l->adjustSize();
            return l->width();
        });
    }
    // A check box keeps its size: its caption must fit inside it (and clear of a field beside).
    for (CheckBox* c : container->findChildren<CheckBox*>(Qt::FindDirectChildrenOnly)) {
        const int beside = roomRightOf(c);
        const int room = beside > 0 ? std::min(beside, c->width()) : c->width();
        c->setFont(container->font());
        if (room > 0 && c->sizeHint().width() > room)
            shrink(c, room, [c] { return c->sizeHint().width(); });
    }
}

GroupBox::GroupBox(QWidget* parent) : QGroupBox(parent), Control(this) {}

Label::Label(QWidget* parent) : QLabel(parent), Control(this) { setTextFormat(Qt::PlainText); }

void Label::setCaption(const QString& c)
{
    setText(c);
    adjustSize();
}

Button::Button(QWidget* parent) : QToolButton(parent), Control(this)
{
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        if (onClick)
            onClick(*this);
    });
}

QString shownLine(const QString& text, const QFont& font)
{
    constexpr qsizetype kAlwaysWhole = 512;
    if (text.size() <= kAlwaysWhole)
        return text;
    int widest = 0;
    for (const QScreen* s : QGuiApplication::screens())
        widest = std::max(widest, s->virtualGeometry().width());
    widest = std::max(widest, 1920);
    // Glyphs of no width aside, a line of the widest screen holds at most a character a pixel.
    // Half a screen more than fits is kept: Qt may measure the text a little narrower than the
    // sum of its characters.
    const qsizetype room = widest + widest / 2;
    const QStringView head = QStringView(text).left(room * 2);
    qsizetype cut = platform::TextFit(font).fit(head, int(room)) + 2;
    if (cut >= text.size())
        return text;
    if (text[cut - 1].isHighSurrogate())
        ++cut;
    return text.left(cut);
}

} // namespace platform::ctl
