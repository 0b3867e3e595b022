// The rich edit control: content in and out as text, the formatting rectangle, the selection
// shown with or without the focus, and the selection-change notice.
#include "platform/richedit/RichEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace platform;

TEST(RichEditTest, TextGoesInAsRtfOrPlainAndComesOutAsRtf)
{
    TRichEdit edit;
    edit.LoadFromText(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one {\\b two}\\par three\\par}"));
    EXPECT_EQ(edit.PlainText(), QStringLiteral("one two\r\nthree"));
    EXPECT_FALSE(edit.Modified());
    EXPECT_FALSE(edit.document()->isUndoAvailable()) << "loading leaves nothing to undo";
    QTextCursor c(edit.document());
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    const QString rtf = edit.SaveToRtf();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b two}")));

    // Plain text: each of CR LF, CR and LF ends a line; the control's font shows it.
    edit.setFont(QFont(QStringLiteral("Courier New"), 11));
    edit.LoadFromText(QStringLiteral("a\r\nb\rc\nd {\\b not rtf}"));
    EXPECT_EQ(edit.document()->blockCount(), 4);
    EXPECT_EQ(edit.PlainText(), QStringLiteral("a\r\nb\r\nc\r\nd {\\b not rtf}"));
    const QString saved = edit.SaveToRtf();
    EXPECT_TRUE(saved.contains(QStringLiteral("{\\f0 Courier New;}")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\\fs22 d \\{\\\\b not rtf\\}}")));

    edit.insertPlainText(QStringLiteral("x"));
    EXPECT_TRUE(edit.Modified());
    edit.LoadFromText(QString());
    EXPECT_TRUE(edit.document()->isEmpty());
    EXPECT_FALSE(edit.Modified());
}

TEST(RichEditTest, TheFormattingRectangleAndTheColour)
{
    TRichEdit edit;
    edit.SetBorderless(true);
    edit.resize(100, 30);
    EXPECT_EQ(edit.FormattingRect(), QRect(0, 0, 100, 30));
    edit.SetFormattingRect(QRect(2, 2, 96, 26));
    EXPECT_EQ(edit.FormattingRect(), QRect(2, 2, 96, 26));
    EXPECT_EQ(edit.viewport()->geometry(), QRect(2, 2, 96, 26));
    edit.resize(120, 30);
    EXPECT_EQ(edit.viewport()->geometry(), QRect(2, 2, 96, 26)) << "the rectangle stays where it was put";
    edit.SetColor(rgb(255, 255, 0));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST(RichEditTest, SelectionShownWithoutTheFocusAndTheSelectionNotice)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TRichEdit;
    auto* other = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    QApplication::setActiveWindow(&window);
    int notices = 0;
    edit->OnSelectionChange = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++notices;
    };
    edit->LoadFromText(QStringLiteral("abc"));
    notices = 0;
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->selectAll();
    EXPECT_EQ(notices, 1) << "one notice for one change";
    edit->selectAll();
    EXPECT_EQ(notices, 1) << "no change, no notice";
    const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->HideSelection());
    EXPECT_EQ(edit->palette().color(QPalette::Inactive, QPalette::Highlight), edit->palette().color(QPalette::Base));
    edit->SetHideSelection(false);
    EXPECT_EQ(edit->palette().color(QPalette::Inactive, QPalette::Highlight), highlight);
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Highlight), highlight);
}
