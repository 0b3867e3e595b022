/*
 * Exercises the drop-down editor's input rules through PlainInput, which holds edit text, caret
 * and selection, popup state, a clipboard string, a change counter and a log. Each test sets plain
 * fields such as Prefix, Suffix, Signed and LengthLimit, then the edit type and precision, then
 * the text. It then drives the input with typed characters, keys, paste, copy, cut, mouse presses
 * or focus loss, and checks the edit text, caret and counters that result. InputSetup, S and
 * Prepare bundle that setup so that table rows share one order of calls, and RunCharCases replays
 * CharCase rows on a fresh input each. ScopedSeparators sets the decimal and thousand separators
 * for one block.
 */
#include "PlainInput.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace dropdown_test;
using namespace platform;

namespace {

// One edit configuration for a table row. By default it is a string type with precision 0,
// unsigned, with no prefix or suffix, lengthLimit 0 and no valid-character set.
struct InputSetup {
    TDropDownEditType type = etString;
    int precision = 0;
    bool isSigned = false;
    QString prefix, suffix;
    int lengthLimit = 0;
    QString validChars;
};

// Sets only the three fields most rows vary. Rows that need a prefix, a length limit or valid
// characters set them on the returned copy.
InputSetup S(TDropDownEditType type, int precision = 0, bool isSigned = false)
{
    InputSetup s;
    s.type = type;
    s.precision = precision;
    s.isSigned = isSigned;
    return s;
}

// The plain fields are assigned first, then the type, because whether a precision is taken depends
// on the type (etRange refuses 3 in EditTypeChangeConvertsTheValue). The text comes last.
// SetEditText writes the text as given, unlike SetText, which formats, so each row starts from
// exactly its before text, prefix and suffix included.
void Prepare(PlainInput& in, const InputSetup& s, const QString& editText)
{
    in.Prefix = s.prefix;
    in.Suffix = s.suffix;
    in.Signed = s.isSigned;
    in.LengthLimit = s.lengthLimit;
    in.ValidChars = s.validChars;
    in.SetEditType(s.type);
    in.SetPrecision(s.precision);
    in.SetEditText(editText);
}

// By the rows, '12', '-12' and '12-' give 0, and '1.5', '1,234.5' and '1,23' give 1. 'ABC' and
// '1f' give 5, and the rest give 2: empty text, a leading comma, 'g', a doubled sign or separator,
// two full stops, or a space.
TEST(DropDownNumberType, Classification)
{
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"", 2},       {"12", 0},      {"-12", 0},      {"1.5", 1},  {"1,234.5", 1}, {"1,23", 1},
        {",123", 2},   {"ABC", 5},     {"1f", 5},       {"1g", 2},   {"--1", 2},     {"1.2.3", 2},
        {"1,,234", 2}, {"12-", 0},     {"abc def", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectEditNumberType(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// HexToInt counts a letter past F as digit 0, so '1g' is 1*16+0 = 16. It keeps 32 bits, so eight
// F's read back as -1 and 0x100000000 loses its top bit and gives 0. IntToHex's third argument
// widens -1 to sixteen F's instead of eight, and its second pads with zeros, so 10 at width 4 is
// '000A'. CaseText upper-cases, ä included, unless its second argument is true.
TEST(DropDownNumberType, HexAndCaseHelpers)
{
    EXPECT_EQ(HexToInt(QStringLiteral("FF")), 255);
    EXPECT_EQ(HexToInt(QStringLiteral("1g")), 16); // g counts as 0
    EXPECT_EQ(HexToInt(QStringLiteral("FFFFFFFF")), -1);
    EXPECT_EQ(HexToInt(QStringLiteral("100000000")), 0); // wraps at 32 bits
    EXPECT_EQ(IntToHex(-1, 0, false), QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(IntToHex(-1, 0, true), QStringLiteral("FFFFFFFFFFFFFFFF"));
    EXPECT_EQ(IntToHex(10, 4, false), QStringLiteral("000A"));
    EXPECT_EQ(CaseText(QStringLiteral("äb"), false), QStringLiteral("ÄB"));
    EXPECT_EQ(CaseText(QStringLiteral("äb"), true), QStringLiteral("äb"));
    // The range rows below also take a comma between values.
    EXPECT_TRUE(IsRangeSeparator(u';'));
    EXPECT_FALSE(IsRangeSeparator(u'.'));
}

// One row per typed sequence: the edit text and caret before, the characters typed, the edit
// text and caret after.
struct CharCase {
    const char* name;
    InputSetup setup;
    const char* before;
    // Counted over the whole edit text, prefix and suffix included, as SetSel is given them.
    int selStart, selLength;
    // Each character is filtered on its own: with 'a3' typed after '12' the a is dropped and the 3
    // kept.
    const char* typed;
    const char* after;
    int caret; // -1: not checked
};

// Each row gets a new PlainInput, so no sign, change count or log carries over between rows. The
// row name is added to every failure message.
void RunCharCases(const CharCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const CharCase& c = cases[i];
        PlainInput in;
        Prepare(in, c.setup, QString::fromUtf8(c.before));
        in.SetSel(c.selStart, c.selLength);
        in.TypeText(QString::fromUtf8(c.typed));
        EXPECT_EQ(in.EditText(), QString::fromUtf8(c.after)) << c.name;
        if (c.caret >= 0) {
            EXPECT_EQ(in.SelStart(), c.caret) << c.name;
        }
    }
}

// With Signed, the minus toggles a leading sign wherever the caret is. The caret moves one right
// when the sign is added ('12' caret 1 gives '-12' caret 2) and one left when it goes ('-12' caret
// 2 gives '12' caret 1), but never below 0. A selection over the whole value is replaced by the
// sign alone.
TEST(DropDownCharFilter, NumericSignsAndDigits)
{
    InputSetup unsignedNum = S(etNumeric);
    InputSetup signedNum = S(etNumeric);
    signedNum.isSigned = true;
    const CharCase cases[] = {
        {"unsigned minus dropped", unsignedNum, "12", 2, 0, "-", "12", 2},
        {"letter dropped", unsignedNum, "12", 2, 0, "a3", "123", 3},
        {"minus adds sign, caret right", signedNum, "12", 1, 0, "-", "-12", 2},
        {"minus removes sign, caret left", signedNum, "-12", 2, 0, "-", "12", 1},
        {"minus at start removes sign", signedNum, "-12", 0, 0, "-", "12", 0},
        {"whole value replaced by minus", signedNum, "12", 0, 2, "-", "-", 1},
        {"empty value becomes minus", signedNum, "", 0, 0, "-", "-", 1},
    };
    RunCharCases(cases, std::size(cases));
}

// A thousand separator is taken with three digits between it and the comma before it ('1,234' at
// its end), refused right beside one ('12,345' caret 2), and taken anywhere while the value has
// none. A second decimal separator adds nothing and moves the caret just past the one already
// there ('1.5' caret 0 gives caret 2). A separator typed into empty text gives '0.'.
TEST(DropDownCharFilter, FloatSeparatorsAndDecimals)
{
    InputSetup f2 = S(etFloat, 2);
    InputSetup f0 = S(etFloat, 0);
    InputSetup f2s = S(etFloat, 2, true);
    // With precision 2 a digit after two decimals is dropped, but a digit typed right after the
    // separator overwrites the next decimal ('1.23' caret 3 gives '1.25'). A minus over a partial
    // selection only toggles the sign and leaves the selected text ('12.5' with '5' selected gives
    // '-12.5' caret 4). Only a selection over the whole value is replaced by the minus.
    const CharCase cases[] = {
        {"decimals full at end", f2, "1.23", 4, 0, "5", "1.23", 4},
        {"digit overwrites next decimal", f2, "1.23", 3, 0, "5", "1.25", 4},
        {"digit before separator accepted", f2, "1.23", 1, 0, "5", "15.23", 2},
        {"precision 0 never takes a separator", f0, "12", 2, 0, ".", "12", 2},
        {"second separator jumps the caret", f2, "1.5", 0, 0, ".", "1.5", 2},
        {"empty value and separator", f2, "", 0, 0, ".", "0.", 2},
        {"thousand separator three places away", f2, "1,234", 5, 0, ",", "1,234,", 6},
        {"thousand separator too close", f2, "12,345", 2, 0, ",", "12,345", 2},
        {"no separator yet: anywhere", f2, "1234", 1, 0, ",", "1,234", 2},
        {"letter dropped", f2, "12", 2, 0, "x", "12", 2},
        {"minus toggles sign when signed", f2s, "1.5", 1, 0, "-", "-1.5", 2},
        {"minus dropped when unsigned", f2, "1.5", 1, 0, "-", "1.5", 1},
        {"minus over a part toggles the sign", f2s, "12.5", 3, 1, "-", "-12.5", 4},
        {"minus over a part removes the sign", f2s, "-12.5", 2, 2, "-", "12.5", 1},
        {"minus over the whole value replaces it", f2s, "12.5", 0, 4, "-", "-", 1},
    };
    RunCharCases(cases, std::size(cases));
}

// The first ScopedSeparators argument is the decimal separator and the second the thousand
// separator. Each block has its own, so the setting ends at that block's closing brace.
TEST(DropDownCharFilter, FloatWithCommaDecimalSeparator)
{
    {
        ScopedSeparators seps(u',', u'.');
        InputSetup f2 = S(etFloat, 2);
        const CharCase cases[] = {
            {"comma is the decimal separator", f2, "12", 2, 0, ",5", "12,5", 4},
            {"full stop is the thousand separator", f2, "1234", 1, 0, ".", "1.234", 2},
        };
        RunCharCases(cases, std::size(cases));
    }
    {
        // With a comma and a space as the separators, a full stop matches neither and is dropped.
        ScopedSeparators seps(u',', u' ');
        InputSetup f2 = S(etFloat, 2);
        const CharCase cases[] = {{"full stop neither separator", f2, "12", 2, 0, ".", "12", 2}};
        RunCharCases(cases, std::size(cases));
    }
}

// With ExcelStyleDecimalSeparator on, only a full stop sent with kKeyDataKeypad becomes the
// current decimal separator, here a comma. The same character from the main keyboard is filtered
// as a plain full stop and dropped.
TEST(DropDownCharFilter, ExcelStyleKeypadDecimal)
{
    ScopedSeparators seps(u',', u' ');
    PlainInput in;
    in.ExcelStyleDecimalSeparator = true;
    in.SetEditType(etFloat);
    in.SetPrecision(2);
    in.SetEditText(QStringLiteral("12"));
    in.SetCaretAt(2);
    in.TypeChar(u'.'); // the main keyboard's full stop: neither separator here
    EXPECT_EQ(in.EditText(), QStringLiteral("12"));
    in.TypeChar(u'.', kKeyDataKeypad); // the keypad's decimal key types the decimal separator
    EXPECT_EQ(in.EditText(), QStringLiteral("12,"));
}

// After each accepted digit the integer part is regrouped in threes. The caret keeps its distance
// from the end rather than its index: '1,234' caret 1 plus '9' gives '19,234' caret 2, and '1234'
// caret 4 plus '5' gives '12,345' caret 6. The long row keeps all 22 digits of a value beyond the
// range of 64-bit integers. A zero before a lone zero leaves '0'.
TEST(DropDownCharFilter, MoneyKeepsThousandSeparatorsWhileTyping)
{
    InputSetup m0 = S(etMoney, 0);
    InputSetup m2 = S(etMoney, 2);
    const CharCase cases[] = {
        {"digit at end regroups", m0, "1234", 4, 0, "5", "12,345", 6},
        {"digit in the middle keeps distance from end", m0, "1,234", 1, 0, "9", "19,234", 2},
        {"digit before decimals", m2, "1,234.00", 5, 0, "5", "12,345.00", 6},
        {"letter dropped", m0, "1,234", 5, 0, "x", "1,234", 5},
        {"a long number keeps every digit", m0, "199,999,999,999,999,999", 23, 0, "9", "1,999,999,999,999,999,999", 25},
        {"leading zeros go", m0, "0", 0, 0, "0", "0", 0},
    };
    RunCharCases(cases, std::size(cases));
}

// Only integer digits count against LengthLimit 3. The fourth integer digit is dropped, but the
// separator, decimals and sign still go in, so '123.4' and '-123' run past the limit.
TEST(DropDownCharFilter, LengthLimitCapsIntegerDigits)
{
    InputSetup lim = S(etFloat, 2);
    lim.lengthLimit = 3;
    lim.isSigned = true;
    const CharCase cases[] = {
        {"fourth digit dropped", lim, "123", 3, 0, "4", "123", 3},
        {"decimal separator still accepted", lim, "123", 3, 0, ".4", "123.4", 5},
        {"sign still accepted", lim, "123", 0, 0, "-", "-123", 1},
        {"digit after separator accepted", lim, "123.", 4, 0, "5", "123.5", 5},
    };
    RunCharCases(cases, std::size(cases));
}

// In a range a separator is refused as the value's first character (with a prefix, right after it)
// and next to another separator on either side. Hex drops letters past F and keeps the typed case.
// etValidChars keeps only characters found in ValidChars. Mixed case capitalises each word's first
// letter, and alphanumeric drops the minus.
TEST(DropDownCharFilter, RangeHexValidCharsAndCases)
{
    InputSetup range = S(etRange);
    InputSetup hex = S(etHex);
    InputSetup valid = S(etValidChars);
    valid.validChars = QStringLiteral("ABC");
    InputSetup upper = S(etUppercase), lower = S(etLowerCase), mixed = S(etMixedCase), alnum = S(etAlphaNumeric);
    InputSetup pre = S(etRange);
    pre.prefix = QStringLiteral("R");
    const CharCase cases[] = {
        {"range list accepted", range, "", 0, 0, "1,2;3-4", "1,2;3-4", 7},
        {"separator after separator", range, "1,", 2, 0, ",", "1,", 2},
        {"separator before separator", range, "1,2", 1, 0, ";", "1,2", 1},
        {"separator first", range, "12", 0, 0, ",", "12", 0},
        {"separator at prefix end", pre, "R12", 1, 0, ",", "R12", 1},
        {"hex letter g dropped", hex, "", 0, 0, "1g", "1", 1},
        {"hex keeps typed case", hex, "", 0, 0, "af", "af", 2},
        {"valid chars", valid, "", 0, 0, "ADBC", "ABC", 3},
        {"upper case", upper, "", 0, 0, "ab", "AB", 2},
        {"lower case", lower, "", 0, 0, "AB", "ab", 2},
        {"mixed case", mixed, "", 0, 0, "hello world", "Hello World", 11},
        {"alphanumeric drops signs", alnum, "", 0, 0, "a-1", "a1", 2},
    };
    RunCharCases(cases, std::size(cases));
}

TEST(DropDownCharFilter, BackspaceAndValidCharsAndWholeValueReplacement)
{
    PlainInput in;
    in.ValidChars = QStringLiteral("ABC");
    in.SetEditType(etValidChars);
    in.SetEditText(QStringLiteral("AB"));
    in.SetCaretAt(2);
    in.TypeKey(VK_BACK);
    EXPECT_EQ(in.EditText(), QStringLiteral("A"));

    // A keystroke that replaces the whole value is reported once.
    PlainInput s;
    s.SetEditText(QStringLiteral("abc"));
    // Read after SetEditText, so the baseline already holds any notice that write raised. The
    // expected counts show a whole-value replacement counts as one change, not as a removal plus
    // an insertion.
    const int before = s.changeCount;
    s.SetSel(0, 3);
    s.TypeChar(u'x');
    EXPECT_EQ(s.EditText(), QStringLiteral("x"));
    EXPECT_EQ(s.changeCount, before + 1);
    s.TypeChar(u'y');
    EXPECT_EQ(s.changeCount, before + 2);
    // Backspace over the whole value reports the now empty text once.
    s.SetSel(0, 2);
    s.TypeKey(VK_BACK);
    EXPECT_EQ(s.EditText(), QString());
    EXPECT_EQ(s.changeCount, before + 3);
}

// A keystroke over the whole value that replaces nothing (a dropped key, a copy, Escape) must not
// leave its block of the change notice behind: the next change, typed or deleted elsewhere in
// the value, is reported.
TEST(DropDownCharFilter, AKeystrokeThatReplacedNothingSwallowsNoLaterChangeNotice)
{
    const struct {
        const char* name;
        TDropDownEditType type;
        QChar key;
        bool ctrl;
    } cases[] = {
        {"copy", etString, QChar(3), true},
        {"Escape", etString, QChar(27), false},
        {"letter in a number", etNumeric, u'a', false},
        {"letter in hex", etHex, u'g', false},
        {"sign in alphanumerics", etAlphaNumeric, u'-', false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each swallowed keystroke is followed once by a typed digit and once by Delete at the
        // start, so both the inserting path and the deleting path are checked for a notice.
        for (const bool typeAfter : {true, false}) {
            PlainInput in;
            Prepare(in, S(c.type), QStringLiteral("12"));
            const QString value = in.EditText();
            in.SetSel(0, int(value.length()));
            // Ctrl is held only for the key under test, so the copy row's character arrives as a
            // Ctrl key. It is released before the follow-up keystroke so the digit is typed
            // plainly.
            in.ctrlDown = c.ctrl;
            in.TypeChar(c.key);
            in.ctrlDown = false;
            // The key must have left the value as it was, so any later notice comes from the
            // follow-up key alone.
            ASSERT_EQ(in.EditText(), value);
            const int before = in.changeCount;
            if (typeAfter) {
                in.SetCaretAt(0);
                in.TypeChar(u'3');
            } else {
                in.SetCaretAt(0);
                in.TypeKey(VK_DELETE);
            }
            ASSERT_NE(in.EditText(), value) << (typeAfter ? "typed" : "deleted");
            EXPECT_EQ(in.changeCount, before + 1) << (typeAfter ? "typed" : "deleted");
        }
    }
}

// In '$$12 kg ' the value spans characters 2 to 4. Home and End go to the value's ends, Left and
// Right stop there, and Backspace at the value's start and Delete at its end change nothing.
// Shift+Home and Shift+End select only up to the value's edge, so from caret 3 Shift+End selects
// one character. GetText returns the value without the fixed texts.
TEST(DropDownKeys, PrefixAndSuffixKeepTheCaretOnTheValue)
{
    PlainInput in;
    in.Prefix = QStringLiteral("$$");
    in.Suffix = QStringLiteral(" kg ");
    in.SetText(QStringLiteral("12"));
    ASSERT_EQ(in.EditText(), QStringLiteral("$$12 kg "));
    in.SetCaretAt(3);
    in.TypeKey(VK_HOME);
    EXPECT_EQ(in.SelStart(), 2);
    in.TypeKey(VK_LEFT);
    EXPECT_EQ(in.SelStart(), 2);
    in.TypeKey(VK_BACK);
    EXPECT_EQ(in.EditText(), QStringLiteral("$$12 kg "));
    in.TypeKey(VK_END);
    EXPECT_EQ(in.SelStart(), 4);
    in.TypeKey(VK_RIGHT);
    EXPECT_EQ(in.SelStart(), 4);
    in.TypeKey(VK_DELETE);
    EXPECT_EQ(in.EditText(), QStringLiteral("$$12 kg "));
    in.TypeKey(VK_HOME, ssShift);
    EXPECT_EQ(in.SelStart(), 2);
    EXPECT_EQ(in.SelLength(), 2);
    in.SetCaretAt(3);
    in.TypeKey(VK_END, ssShift);
    EXPECT_EQ(in.SelStart(), 3);
    EXPECT_EQ(in.SelLength(), 1);
    EXPECT_EQ(in.GetText(), QStringLiteral("12"));
}

// A character typed with the caret (or a selection) in the prefix or the suffix - where a write
// of the text leaves the caret - goes into the value, and in a number never in front of its sign;
// Delete and Backspace leave the fixed texts whole.
TEST(DropDownKeys, TypingWithTheCaretInAFixedTextGoesIntoTheValue)
{
    struct Case {
        TDropDownEditType type;
        int selStart, selLength;
        const char* typed;
        const char* edit;
    };
    const Case cases[] = {
        {etString, 0, 0, "x", "$ x12 kg"},   // caret before the prefix
        {etString, 1, 0, "x", "$ x12 kg"},   // inside the prefix
        {etString, 7, 0, "x", "$ 12x kg"},   // inside the suffix
        {etString, 8, 0, "x", "$ 12x kg"},   // at the very end
        {etString, 0, 3, "x", "$ x2 kg"},    // a selection from the prefix into the value
        {etNumeric, 0, 0, "5", "$ 512 kg"},
        {etHex, 0, 0, "a", "$ a12 kg"},
        {etRange, 8, 0, "3", "$ 123 kg"},
        {etNumeric, 2, 0, "4", "$ -412 kg"}, // in front of the sign: after it
        {etFloat, 0, 0, "4", "$ -412 kg"},
        {etMoney, 2, 1, "4", "$ 412 kg"},    // the sign selected: replaced
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.selStart << "+" << c.selLength);
        PlainInput in;
        in.SetEditType(c.type);
        in.Prefix = QStringLiteral("$ ");
        in.Suffix = QStringLiteral(" kg");
        in.Signed = true;
        // The start is '-12' when the expected edit holds a minus, or for money, whose selected
        // sign is replaced. SetText, with the prefix and suffix already set, builds '$ 12 kg' or
        // '$ -12 kg', so selStart counts from the '$'.
        in.SetText(QString::fromLatin1(c.edit).contains(u'-') || c.type == etMoney ? QStringLiteral("-12")
                                                                                     : QStringLiteral("12"));
        in.SetSel(c.selStart, c.selLength);
        in.TypeText(QString::fromLatin1(c.typed));
        EXPECT_EQ(in.EditText(), QString::fromLatin1(c.edit));
        EXPECT_TRUE(in.EditText().startsWith(in.Prefix));
        EXPECT_TRUE(in.EditText().endsWith(in.Suffix));
    }
    // Delete and Backspace take only what lies in the value.
    struct Deletion {
        int selStart, selLength;
        quint16 key;
        const char* edit;
    };
    // Only the part of a selection inside the value goes. In '$ 12 kg', 0+3 covers '$ 1' and
    // leaves '$ 2 kg', and 3+4 covers '2 kg' and leaves '$ 1 kg'. A caret in a fixed text with
    // nothing selected deletes nothing.
    const Deletion deletions[] = {
        {0, 0, VK_DELETE, "$ 12 kg"}, // caret before the prefix
        {1, 0, VK_DELETE, "$ 12 kg"},
        {5, 0, VK_DELETE, "$ 12 kg"}, // caret in the suffix
        {6, 0, VK_BACK, "$ 12 kg"},
        {0, 2, VK_DELETE, "$ 12 kg"}, // the prefix selected
        {4, 3, VK_BACK, "$ 12 kg"},   // the suffix selected
        {0, 3, VK_DELETE, "$ 2 kg"},  // from the prefix into the value
        {3, 4, VK_BACK, "$ 1 kg"},    // from the value into the suffix
        {3, 4, VK_DELETE, "$ 1 kg"},
    };
    for (const Deletion& d : deletions) {
        SCOPED_TRACE(testing::Message() << d.key << " " << d.selStart << "+" << d.selLength);
        PlainInput in;
        in.Prefix = QStringLiteral("$ ");
        in.Suffix = QStringLiteral(" kg");
        in.SetText(QStringLiteral("12"));
        in.SetSel(d.selStart, d.selLength);
        in.TypeKey(d.key);
        EXPECT_EQ(in.EditText(), QString::fromLatin1(d.edit));
    }
}

// FormatMoneyText is called so that the money Delete starts from the grouped '12,345'. Deleting
// its first digit regroups the rest as '2,345'.
TEST(DropDownKeys, DeleteKeepsTheLengthLimitAndMoneyGroups)
{
    PlainInput in;
    in.LengthLimit = 3;
    in.SetEditType(etFloat);
    in.SetPrecision(2);
    in.SetText(QStringLiteral("12.34"));
    in.SetCaretAt(2);
    in.TypeKey(VK_DELETE); // taking the separator out would make four integer digits
    EXPECT_EQ(in.EditText(), QStringLiteral("12.34"));

    PlainInput m;
    m.SetEditType(etMoney);
    m.SetText(QStringLiteral("12345"));
    m.FormatMoneyText();
    ASSERT_EQ(m.EditText(), QStringLiteral("12,345"));
    m.SetCaretAt(0);
    m.TypeKey(VK_DELETE);
    EXPECT_EQ(m.EditText(), QStringLiteral("2,345"));
}

// F4 and Alt+Down open the popup and Alt+Up closes it. Escape closes it, logs 'hide cancel' and
// returns to the text SetText wrote, undoing UserText, while Return closes it and keeps the typed
// text. altDown stays true across both Alt keys as well as ssAlt being passed. With ReturnIsTab,
// Return leaves the popup open and the log shows a Tab posted to the input itself.
TEST(DropDownKeys, PopupKeysAndReturnIsTab)
{
    PlainInput in;
    in.SetText(QStringLiteral("a"));
    in.TypeKey(VK_F4);
    EXPECT_TRUE(in.dropped);
    in.UserText(QStringLiteral("changed"));
    in.TypeKey(VK_ESCAPE);
    EXPECT_FALSE(in.dropped);
    EXPECT_EQ(in.EditText(), QStringLiteral("a")); // Escape restores the last written value
    in.TypeKey(VK_F4);
    in.UserText(QStringLiteral("kept"));
    in.TypeKey(VK_RETURN);
    EXPECT_EQ(in.EditText(), QStringLiteral("kept"));
    in.altDown = true;
    in.TypeKey(VK_DOWN, ssAlt);
    EXPECT_TRUE(in.dropped);
    in.TypeKey(VK_UP, ssAlt);
    EXPECT_FALSE(in.dropped);
    in.altDown = false;
    EXPECT_EQ(in.log, (QStringList{"show", "hide cancel", "show", "hide", "show", "hide"}));

    PlainInput tab;
    tab.ReturnIsTab = true;
    tab.TypeKey(VK_F4);
    tab.TypeKey(VK_RETURN); // becomes Tab: the popup stays open
    EXPECT_TRUE(tab.dropped);
    EXPECT_TRUE(tab.log.contains(QStringLiteral("post self 9")));
}

// After SetEditorEnabled(false), caret moves and typing are swallowed, but F4 still opens the
// popup and Return closes it.
TEST(DropDownKeys, DisabledEditorSwallowsAllButPopupKeys)
{
    PlainInput in;
    in.SetText(QStringLiteral("12"));
    in.SetEditorEnabled(false);
    in.SetCaretAt(2);
    in.TypeKey(VK_LEFT);
    EXPECT_EQ(in.SelStart(), 2);
    in.TypeChar(u'3');
    EXPECT_EQ(in.EditText(), QStringLiteral("12"));
    in.TypeKey(VK_F4);
    EXPECT_TRUE(in.dropped);
    in.TypeKey(VK_RETURN);
    EXPECT_FALSE(in.dropped);
}

// A numeric paste is all or nothing: '12a' is refused whole, yet the caret still goes to where the
// pasted text would have ended (1 + 3 = 4). '12' at caret 1 of '5678' gives '512678' with the
// caret at 3.
TEST(DropDownPaste, TypeRulesAndCaret)
{
    {
        PlainInput in;
        in.SetEditType(etNumeric);
        in.SetText(QStringLiteral("5678"));
        in.SetCaretAt(1);
        in.clipboard = QStringLiteral("12a");
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("5678"));
        EXPECT_EQ(in.SelStart(), 4); // where the pasted text would have ended
        in.clipboard = QStringLiteral("12");
        in.SetCaretAt(1);
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("512678"));
        EXPECT_EQ(in.SelStart(), 3);
    }
    for (const char* clip : {"0-", "5-3", "1.5-"}) { // a sign inside is no number
        PlainInput in;
        in.Signed = true;
        in.SetEditType(etFloat);
        in.SetPrecision(1);
        in.Suffix = QStringLiteral(" kg");
        in.SetText(QStringLiteral("7"));
        // With no prefix, index 3 is where ' kg' begins. A refused paste still leaves the value
        // formatted with one decimal, as '7.0 kg'.
        in.SelectAll();
        in.clipboard = QString::fromLatin1(clip);
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("7.0 kg")) << clip;
        EXPECT_LE(in.SelStart() + in.SelLength(), 3) << "the caret stays out of the suffix";
    }
    // Here even a single digit pasted into a range or hex value leaves the text unchanged.
    for (TDropDownEditType t : {etRange, etHex}) {
        PlainInput in;
        in.SetEditType(t);
        in.SetEditText(QStringLiteral("1"));
        in.SetCaretAt(1);
        in.clipboard = QStringLiteral("2");
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("1")) << t;
    }
    {
        PlainInput in; // a pasted float is re-formatted; a pasted separator with Precision 0 is refused
        in.SetEditType(etFloat);
        in.SetPrecision(2);
        in.SetText(QString());
        // SetSel asks for four characters of an empty text. The pasted '3.14159' comes out with
        // the two decimals of Precision 2.
        in.SetSel(0, 4);
        in.clipboard = QStringLiteral("3.14159");
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("3.14"));
        // SetPrecision(0) re-formats '3.14' as '3'. The paste of '2.5' over it is then refused for
        // its separator.
        in.SetPrecision(0);
        in.SetSel(0, 1);
        in.clipboard = QStringLiteral("2.5");
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("3"));
    }
    {
        // OnClipboardPaste sees the value the paste would produce ('x' + 'abc' = 'xabc') and
        // refuses it by clearing allow. maxLength 3 then refuses the same four-character result.
        // With maxLength 0 and etUppercase the paste goes in upper-cased.
        PlainInput in; // the paste event may refuse, and MaxLength caps
        in.clipboard = QStringLiteral("abc");
        in.OnClipboardPaste = [](QObject*, const QString& value, bool& allow) { allow = value != "xabc"; };
        in.SetEditText(QStringLiteral("x"));
        in.SetCaretAt(1);
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("x"));
        in.OnClipboardPaste = nullptr;
        in.maxLength = 3;
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("x"));
        in.maxLength = 0;
        in.SetEditType(etUppercase);
        in.SetCaretAt(1);
        in.WMPaste();
        EXPECT_EQ(in.EditText(), QStringLiteral("XABC"));
    }
}

// Both events and the clipboard see only the selected part of the value: selection 2+2 of '#abcd'
// is 'bc'. A cut event that clears allow leaves the text whole.
TEST(DropDownClipboard, CopyAndCutEventsSeeTheSelectedValue)
{
    PlainInput in;
    in.Prefix = QStringLiteral("#");
    in.SetText(QStringLiteral("abcd"));
    QStringList seen;
    in.OnClipboardCopy = [&](QObject*, const QString& v, bool&) { seen << "copy " + v; };
    in.OnClipboardCut = [&](QObject*, const QString& v, bool& allow) {
        seen << "cut " + v;
        allow = false;
    };
    in.SetSel(2, 2);
    in.WMCopy();
    EXPECT_EQ(in.clipboard, QStringLiteral("bc"));
    in.WMCut();
    EXPECT_EQ(in.EditText(), QStringLiteral("#abcd")); // refused
    EXPECT_EQ(seen, (QStringList{"copy bc", "cut bc"}));
}

// SetText formats by type and the same text becomes OldText. Money and hex turn empty text into
// '0', a float pads to its precision and hex is upper-cased. Text that is no number, such as '1a'
// or 'Error', stays as given.
TEST(DropDownValues, SetTextAndFormats)
{
    const struct {
        TDropDownEditType type;
        int precision;
        const char* in;
        const char* out;
    } cases[] = {
        {etMoney, 0, "", "0"},         {etFloat, 2, "12.5", "12.50"}, {etNumeric, 0, "1a", "1a"},
        {etMoney, 2, "1234.5", "1,234.50"}, {etHex, 0, "ab", "AB"},  {etFloat, 2, "Error", "Error"},
        {etHex, 0, "", "0"},           {etString, 0, "", ""},
    };
    for (const auto& c : cases) {
        PlainInput in;
        in.SetEditType(c.type);
        in.SetPrecision(c.precision);
        in.SetText(QString::fromUtf8(c.in));
        EXPECT_EQ(in.EditText(), QString::fromUtf8(c.out)) << c.type << " " << c.in;
        EXPECT_EQ(in.OldText(), QString::fromUtf8(c.out));
    }
}

TEST(DropDownValues, FloatValueFormatsByType)
{
    const struct {
        TDropDownEditType type;
        int precision;
        double value;
        const char* out;
    } cases[] = {
        {etFloat, 2, 3, "3.00"},          {etFloat, -1, 3, "3"},          {etFloat, -1, 0.5, "0.5"},
        {etNumeric, 2, 1234.5, "1,235"} /* numeric keeps Precision 0 */, {etMoney, 2, 1234.5, "1,234.50"}, {etMoney, 0, -1234, "-1,234"},
        {etHex, 0, 255.7, "FF"},          {etString, 1, 2.25, "2.3"},
    };
    for (const auto& c : cases) {
        PlainInput in;
        in.SetEditType(c.type);
        in.SetPrecision(c.precision);
        in.SetFloatValue(c.value);
        EXPECT_EQ(in.EditText(), QString::fromUtf8(c.out)) << c.type << " " << c.value;
    }
    // GetFloatValue reads grouped money with a trailing separator ('1,234.' gives 1234), gives 0
    // for a lone sign or non-numeric text, and reads hex as hex ('1F' gives 31). SetIntValue(-1)
    // in hex shows the 32-bit pattern.
    PlainInput in;
    in.SetEditType(etMoney);
    in.SetEditText(QStringLiteral("1,234."));
    EXPECT_DOUBLE_EQ(in.GetFloatValue(), 1234);
    in.SetEditText(QStringLiteral("-"));
    EXPECT_DOUBLE_EQ(in.GetFloatValue(), 0);
    in.SetEditType(etFloat);
    in.SetEditText(QStringLiteral("Error"));
    EXPECT_DOUBLE_EQ(in.GetFloatValue(), 0);
    EXPECT_DOUBLE_EQ(TDropDownInput::TextToFloat(QStringLiteral("x1")), 0);
    in.SetEditType(etHex);
    in.SetEditText(QStringLiteral("1F"));
    EXPECT_DOUBLE_EQ(in.GetFloatValue(), 31);
    in.SetIntValue(-1);
    EXPECT_EQ(in.EditText(), QStringLiteral("FFFFFFFF"));
}

// On leaving, an empty numeric or float value becomes zero in the type's format, unless
// AllowNumericNullValue keeps it empty. Re-formatting '7.5' as '7.50' does not clear the modified
// flag.
TEST(DropDownValues, LeavingTheControlNormalises)
{
    PlainInput num;
    num.SetEditType(etNumeric);
    num.SetEditText(QString());
    num.KillFocusRules();
    EXPECT_EQ(num.EditText(), QStringLiteral("0"));

    PlainInput fl;
    fl.SetEditType(etFloat);
    fl.SetPrecision(2);
    fl.SetEditText(QString());
    fl.KillFocusRules();
    EXPECT_EQ(fl.EditText(), QStringLiteral("0.00"));
    fl.SetEditText(QStringLiteral("7.5"));
    fl.SetIsModified(true);
    fl.KillFocusRules();
    EXPECT_EQ(fl.EditText(), QStringLiteral("7.50"));
    EXPECT_TRUE(fl.GetIsModified()); // the modified flag survives the re-formatting

    PlainInput allowNull;
    allowNull.AllowNumericNullValue = true;
    allowNull.SetEditType(etNumeric);
    allowNull.SetEditText(QString());
    allowNull.KillFocusRules();
    EXPECT_EQ(allowNull.EditText(), QString());

    // A lone sign left behind is no number: it goes as an empty value would; so do separators
    // without a digit.
    PlainInput seps;
    seps.SetEditType(etMoney);
    seps.UserText(QStringLiteral("-,."));
    seps.KillFocusRules();
    EXPECT_EQ(seps.EditText(), QStringLiteral("0"));
    // Each row reaches '$-' by typing a minus over the selected empty value. The number types turn
    // it into zero or, with null allowed, leave just the prefix. A string keeps the sign.
    const struct {
        TDropDownEditType type;
        int precision;
        bool allowNull;
        const char* edit;
    } signs[] = {
        {etNumeric, 0, false, "$0"}, {etNumeric, 0, true, "$"},  {etMoney, 0, false, "$0"},
        {etFloat, 2, false, "$0.00"}, {etFloat, 0, true, "$"},   {etString, 0, false, "$-"},
    };
    for (const auto& c : signs) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.precision << " " << c.allowNull);
        PlainInput in;
        in.Signed = true;
        in.Prefix = QStringLiteral("$");
        in.AllowNumericNullValue = c.allowNull;
        in.SetEditType(c.type);
        in.SetPrecision(c.precision);
        in.SetText(QString());
        in.SelectAll();
        in.TypeText(QStringLiteral("-"));
        ASSERT_EQ(in.EditText(), QStringLiteral("$-"));
        in.KillFocusRules();
        EXPECT_EQ(in.EditText(), QString::fromLatin1(c.edit));
    }
}

// A text written as it is (a grid cell's) that is no number stays when the control is left
// untouched; once the user changes it, it is normalised as typed text is.
TEST(DropDownValues, LeavingKeepsAWrittenTextThatIsNoNumber)
{
    const struct {
        TDropDownEditType type;
        int precision;
        const char* written;
        const char* afterUserChange; // the edit text after "9" is typed at its end and it is left
    } rows[] = {
        {etNumeric, 0, "n/a", "n/a9"},
        {etFloat, 2, "12 kg", "0.00"},
        {etMoney, 2, "-", "-9.00"},
        {etFloat, 2, "Error", "0.00"},
    };
    // The type decides what a changed non-number becomes: numeric keeps 'n/a9', a float falls back
    // to '0.00', and money's '-' with the typed 9 is formatted as '-9.00'.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.written);
        PlainInput in;
        in.Signed = true;
        in.SetEditType(r.type);
        in.SetPrecision(r.precision);
        in.SetEditText(QString::fromLatin1(r.written));
        in.KillFocusRules();
        EXPECT_EQ(in.EditText(), QString::fromLatin1(r.written));
        in.SetCaretAt(int(in.EditText().length()));
        in.TypeText(QStringLiteral("9"));
        in.KillFocusRules();
        EXPECT_EQ(in.EditText(), QString::fromLatin1(r.afterUserChange));
    }
    // A number written so is the control's to format.
    PlainInput fl;
    fl.SetEditType(etFloat);
    fl.SetPrecision(2);
    fl.SetEditText(QStringLiteral("1,234.5"));
    fl.KillFocusRules();
    EXPECT_EQ(fl.EditText(), QStringLiteral("1234.50"));
}

// Changing the type converts the value. Text that is no number becomes '0' for numeric, and 'FF'
// stays for hex but becomes '0' for float. A new precision re-formats at once ('0.00'). etPassword
// turns CanUndo off, and a range keeps the earlier precision 2 when 3 is asked.
TEST(DropDownValues, EditTypeChangeConvertsTheValue)
{
    PlainInput in;
    in.SetEditText(QStringLiteral("abc"));
    in.SetEditType(etNumeric);
    EXPECT_EQ(in.EditText(), QStringLiteral("0"));
    in.SetEditText(QStringLiteral("FF"));
    in.SetEditType(etHex);
    EXPECT_EQ(in.EditText(), QStringLiteral("FF"));
    in.SetEditType(etFloat);
    EXPECT_EQ(in.EditText(), QStringLiteral("0"));
    in.SetPrecision(2);
    EXPECT_EQ(in.EditText(), QStringLiteral("0.00"));
    in.SetEditType(etPassword);
    EXPECT_FALSE(in.CanUndo);
    in.SetEditType(etRange);
    in.SetPrecision(3); // not taken for this type
    EXPECT_EQ(in.Precision(), 2);
}

// LButtonDown returns false for a press inside the selection, and the release there leaves a caret
// at 2. After a release, a caret in the prefix becomes a selection of the whole value (1+3 of
// '<abc>'). A caret in the suffix moves to the value's end, and a selection running into the
// suffix is cut at that end, so 2+3 becomes 2+2.
TEST(DropDownMouse, PressInsideSelectionKeepsItAndCaretStaysOnTheValue)
{
    PlainInput in;
    in.Prefix = QStringLiteral("<");
    in.Suffix = QStringLiteral(">");
    in.SetText(QStringLiteral("abc"));
    in.SetSel(1, 2);
    EXPECT_FALSE(in.LButtonDown(2)); // inside the selection: the selection stays
    in.LButtonUpBefore(2);
    in.LButtonUpAfter();
    EXPECT_EQ(in.SelStart(), 2);
    EXPECT_EQ(in.SelLength(), 0);
    in.SetCaretAt(0); // a click in the prefix selects the value
    in.LButtonUpAfter();
    EXPECT_EQ(in.SelStart(), 1);
    EXPECT_EQ(in.SelLength(), 3);
    in.SetCaretAt(5); // a click in the suffix puts the caret at the value's end
    in.LButtonUpAfter();
    EXPECT_EQ(in.SelStart(), 4);
    in.SetSel(2, 3);
    in.LButtonUpAfter();
    EXPECT_EQ(in.SelStart(), 2);
    EXPECT_EQ(in.SelLength(), 2);
}

} // namespace
