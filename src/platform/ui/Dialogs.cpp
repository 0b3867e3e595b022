/*
 * Shows message boxes and file dialogs through replaceable services. messageBoxes and fileDialogs
 * return the installed implementation, or a Qt one built on first use when none is set. Each Qt
 * box or dialog first takes an OrdinaryCursor and then a FocusReturn, parents itself on the window
 * that was active, and runs modally. On return the guards unwind in reverse: focus is restored
 * first, then the busy cursor. defaultAnswer picks the default button, toAnswer maps how the box
 * closed to an answer, and boundedMessageText shortens overlong lines.
 */
#include "platform/ui/Dialogs.h"

#include "platform/ui/BusyCursor.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>

namespace platform {

namespace {

// Gives the window under a box its activation and keyboard focus back when the box closes:
// the window manager may activate another window (or none), and the button that opened the box
// holds the focus, so typing would go nowhere. The focus goes back to the control the user was
// typing in (Form::inputFocus), else to the control that had it when the box opened.
class FocusReturn {
public:
    // Both values are taken before the box exists, so they describe the window and control the
    // user was in.
    FocusReturn() : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {}
    ~FocusReturn()
    {
        // A QPointer becomes null if the window was destroyed while the box was open, so a
        // destroyed window is never touched.
        QWidget* w = window_.data();
        if (!w || !w->isVisible())
            return;
        w->activateWindow();
        QWidget* target = nullptr;
        // A Form's remembered input control comes first. The saved focus widget is used only while
        // it still exists and still belongs to the same window.
        if (auto* form = qobject_cast<Form*>(w))
            target = form->inputFocus();
        if (!target && focus_ && focus_->window() == w)
            target = focus_.data();
        if (target)
            target->setFocus(Qt::ActiveWindowFocusReason);
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    QWidget* window() const { return window_.data(); }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

QString defaultCaption(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Error: return QStringLiteral("Error");
    case MsgKind::Confirm:
    case MsgKind::ConfirmCancel:
    case MsgKind::Question: return QStringLiteral("Confirm");
    case MsgKind::Warning: return QStringLiteral("Warning");
    case MsgKind::Information: return QStringLiteral("Information");
    }
    // Reached only for a value outside the enum, which gives an empty caption.
    return {};
}

} // namespace

MsgAnswer defaultAnswer(MsgKind kind)
{
    switch (kind) {
    case MsgKind::Error:
    case MsgKind::Information: return MsgAnswer::Ok;
    case MsgKind::Question: return MsgAnswer::Yes;
    case MsgKind::ConfirmCancel: return MsgAnswer::Cancel;
    case MsgKind::Confirm:
    case MsgKind::Warning: break;
    }
    // Confirm and Warning default to No, ConfirmCancel to Cancel, and Question to Yes.
    return MsgAnswer::No;
}

QString boundedMessageText(const QString& text, qsizetype maxLine)
{
    // Text no longer than maxLine in total cannot hold an overlong line, so it is returned
    // unchanged.
    if (text.size() <= maxLine)
        return text;
    QString out;
    // The reservation is capped at 64 Ki units, since the shortened text may be far smaller than
    // the input.
    out.reserve(std::min(text.size(), qsizetype(64 * 1024)));
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        const qsizetype length = (end < 0 ? text.size() : end) - start;
        if (length <= maxLine) {
            out += QStringView(text).mid(start, length);
        } else {
            // Three places go to "...". With maxLine 10, a 15-character line keeps 7 characters
            // and ends at 10. If the 7th is a high surrogate, only 6 are kept so that no surrogate
            // pair is split.
            qsizetype keep = std::max<qsizetype>(0, maxLine - 3);
            if (keep > 0 && text[start + keep - 1].isHighSurrogate())
                --keep;
            out += QStringView(text).mid(start, keep);
            out += QLatin1String("...");
        }
        if (end < 0)
            return out;
        out += QLatin1Char('\n');
        start = end + 1;
    }
}

namespace {

class QtMessageBoxes final : public MessageBoxes {
public:
    MsgAnswer show(MsgKind kind, const QString& text, const QString& caption) override
    {
        const OrdinaryCursor cursor;
        const FocusReturn focusReturn;
        // The box is parented on the window that was active, so it sits over that window. With no
        // active window it opens at top level.
        QMessageBox box(focusReturn.window());
        keepRestored(&box);
        box.setWindowTitle(caption.isEmpty() ? defaultCaption(kind) : caption);
        box.setText(boundedMessageText(text));
        switch (kind) {
        case MsgKind::Error:
            box.setIcon(QMessageBox::Critical);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgKind::Information:
            box.setIcon(QMessageBox::Information);
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgKind::Confirm:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgKind::ConfirmCancel:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case MsgKind::Warning:
            box.setIcon(QMessageBox::Warning);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgKind::Question:
            box.setIcon(QMessageBox::Question);
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        }
        // A reflex Enter must keep the data (see MsgKind).
        switch (defaultAnswer(kind)) {
        case MsgAnswer::Ok: box.setDefaultButton(QMessageBox::Ok); break;
        case MsgAnswer::Yes: box.setDefaultButton(QMessageBox::Yes); break;
        case MsgAnswer::No: box.setDefaultButton(QMessageBox::No); break;
        case MsgAnswer::Cancel: box.setDefaultButton(QMessageBox::Cancel); break;
        }
        return toAnswer(kind, box.exec());
    }

    // The answer of a closed box. A box closed without a button (Escape, the window's close
    // button) gives the most careful answer of its kind.
    static MsgAnswer toAnswer(MsgKind kind, int button)
    {
        switch (button) {
        case QMessageBox::Ok: return MsgAnswer::Ok;
        case QMessageBox::Yes: return MsgAnswer::Yes;
        case QMessageBox::No: return MsgAnswer::No;
        case QMessageBox::Cancel: return MsgAnswer::Cancel;
        default: break;
        }
        switch (kind) {
        case MsgKind::Error:
        case MsgKind::Information: return MsgAnswer::Ok;
        case MsgKind::ConfirmCancel: return MsgAnswer::Cancel;
        default: return MsgAnswer::No;
        }
    }
};

class QtFileDialogs final : public FileDialogs {
public:
    QString openFile(const FileDialogRequest& r) override { return run(r, QFileDialog::AcceptOpen); }
    QString saveFile(const FileDialogRequest& r) override { return run(r, QFileDialog::AcceptSave); }

private:
    static QString run(const FileDialogRequest& r, QFileDialog::AcceptMode mode)
    {
        const OrdinaryCursor cursor;
        const FocusReturn focusReturn;
        QFileDialog d(focusReturn.window(), r.caption, r.initialFolder, r.filter);
        d.setAcceptMode(mode);
        d.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // Callers that must not overwrite a file ask their own question.
        d.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (!r.defaultExtension.isEmpty())
            d.setDefaultSuffix(r.defaultExtension);
        if (!r.fileName.isEmpty())
            d.selectFile(r.fileName);
        // Cancel, Escape or closing the dialog gives an empty string, as does an accepted dialog
        // with no selection.
        if (d.exec() != QDialog::Accepted)
            return {};
        const QStringList files = d.selectedFiles();
        return files.isEmpty() ? QString() : files.first();
    }
};

QtMessageBoxes& qtBoxes()
{
    // Function-local statics are built on first use and live until the program ends.
    static QtMessageBoxes b;
    return b;
}
QtFileDialogs& qtFileDialogs()
{
    static QtFileDialogs d;
    return d;
}

// Not owned: setMessageBoxes only stores the pointer, so the caller must keep the replacement
// alive while it is set. Passing null brings back the Qt boxes.
MessageBoxes* g_boxes = nullptr;
FileDialogs* g_fileDialogs = nullptr;
} // namespace

MessageBoxes& messageBoxes() { return g_boxes ? *g_boxes : qtBoxes(); }
void setMessageBoxes(MessageBoxes* boxes) { g_boxes = boxes; }
FileDialogs& fileDialogs() { return g_fileDialogs ? *g_fileDialogs : qtFileDialogs(); }
void setFileDialogs(FileDialogs* dialogs) { g_fileDialogs = dialogs; }

} // namespace platform
