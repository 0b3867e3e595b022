/*
 * Builds the UI-text table in the workspace. Default_Texts fills it with the built-in English
 * texts, padded or cut to kLangTextCount. Read_Lng_File copies that table, lets applyLine
 * overwrite single entries from each decoded line of a language file, and then stores the copy
 * back in one assignment. Try_Load_Language and Load_Language pick the file through
 * languageFilePath and decide what stays when reading fails: the first restores the previous
 * table, and the second falls back to the English file and resets the chosen name.
 */
#include "workspace/LangTexts.h"

#include "platform/fs/Files.h"
#include "platform/text/Text.h"
#include "workspace/BuiltinTexts.h"
#include "workspace/Workspace.h"

#include <QStringList>

namespace workspace {

namespace {

const QChar kPilcrow(0x00B6);

void applyLine(const QString& rawLine, QStringList& table)
{
    const QString line = platform::trim(rawLine);
    if (!line.startsWith(QLatin1String("STR")))
        return;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return;
    // The index stands between "STR" and the one character before "=", which is not read.
    const qsizetype indexLength = eq - 4;
    const int index = indexLength > 0 ? platform::toIntDef(platform::trim(line.mid(3, indexLength)), -1) : -1;
    if (index < 0 || index >= kLangTextCount)
        return;
    QString text = platform::trim(line.mid(eq + 1));
    if (text.isEmpty())
        return;
    const qsizetype remark = text.indexOf(QLatin1String("/#/"));
    if (remark >= 0) {
        text = platform::trim(text.left(remark));
        if (text.isEmpty())
            return;
    }
    // Only the first pilcrow is dropped, and the text ends at the next one, so "¶ a ¶" stores " a
    // ". The trim ran before this step, so the blanks between the pilcrows survive.
    if (text.startsWith(kPilcrow))
        text.remove(0, 1);
    const qsizetype close = text.indexOf(kPilcrow);
    if (close >= 0)
        text.truncate(close);
    table[index] = text;
}

} // namespace

void Default_Texts()
{
    QStringList texts = builtinEnglishTexts();
    // The table always holds exactly kLangTextCount entries, whatever the built-in list holds.
    while (texts.size() < kLangTextCount)
        texts.append(QStringLiteral(" "));
    if (texts.size() > kLangTextCount)
        texts.resize(kLangTextCount);
    ws().Lang_Texts = texts;
}

bool Read_Lng_File(const QString& fileName)
{
    const auto bytes = platform::readWholeFile(fileName, nullptr, kMaxLanguageFileBytes);
    if (!bytes)
        return false;
    // A table of the wrong size is refilled first, so every index that applyLine accepts lies
    // inside it.
    if (ws().Lang_Texts.size() != kLangTextCount)
        Default_Texts();
    QStringList table = ws().Lang_Texts;
    for (const QString& line : platform::splitLines(platform::decodeTextFile(*bytes)))
        applyLine(line, table);
    ws().Lang_Texts = std::move(table);
    return true;
}

QString languageFilePath(const QString& languageName)
{
    if (languageName.isEmpty() || languageName.contains(QLatin1Char('/')) ||
        languageName.contains(QLatin1Char('\\')))
        return {};
    return platform::joinPath(ws().Language_Dir, languageName + QStringLiteral(".lng"));
}

bool Try_Load_Language(const QString& languageName)
{
    const QString path = languageFilePath(languageName);
    if (!platform::fileExists(path))
        return false;
    Workspace& w = ws();
    // Kept so that a file that exists but cannot be read leaves the earlier language in place, not
    // the built-in texts that Default_Texts is about to put there.
    QStringList before = w.Lang_Texts;
    Default_Texts();
    if (Read_Lng_File(path))
        return true;
    w.Lang_Texts = std::move(before);
    return false;
}

void Load_Language()
{
    Default_Texts();
    Workspace& w = ws();
    // A chosen file that cannot be read (a folder, unreadable, over the size limit) falls back to
    // English like a missing one; the settings then keep "English".
    const QString chosen = languageFilePath(w.Language_Name);
    if (platform::fileExists(chosen) && Read_Lng_File(chosen))
        return;
    // The name is reset even when English.lng itself is missing; the table then keeps the built-in
    // texts from the first line.
    w.Language_Name = QLatin1String(kDefaultLanguage);
    const QString english = languageFilePath(w.Language_Name);
    if (platform::fileExists(english))
        Read_Lng_File(english);
}

} // namespace workspace
