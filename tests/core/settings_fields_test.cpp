/*
 * Checks how settings are held as short texts and turned into numbers, lines and files. A field
 * has a fixed capacity and may carry its own line end, which counts towards that capacity. The
 * later tests take whole records through EnsureDocumentLineEnds, FieldWriter and FieldReader,
 * where the order of fields() decides which line belongs to which field.
 */
#include "core/settings/fields.h"

#include <gtest/gtest.h>

namespace dedid::settings {
namespace {

TEST(SettingsFieldValue, ReadsTheNumberTheTextBeginsWith) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"16777215\n", 16777215},
        {"-4\n", -4},
        {"12ab", 12},
        {" 7", 7},
        {"abc", 0},
        {"", 0},
        {"+5", 5},
        {"\t\r\n9", 9},
        {"-", 0},
        {"0x10", 0},
        // Past 32 bits the value wraps as the platform's arithmetic does, without a trap.
        {"4294967297", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + std::string(c.text) + '"');
        // Leading white space and one sign are accepted, and reading stops at the first character
        // that is no digit, so "0x10" gives 0. 4294967297 is 2^32 + 1, which leaves 1.
        EXPECT_EQ(FieldValue(c.text), c.value);
    }
}

// FieldValue gives 0 in both situations; LeadingNumber returns nullopt unless at least one digit
// was read. So " -0x" is 0, while a sign alone is no number.
TEST(SettingsLeadingNumber, TellsAZeroFromNoNumber) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"0", 0},           {" -0x", 0},         {"12pt", 12},         {"abc", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt}, {" +", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE('"' + std::string(c.text) + '"');
        EXPECT_EQ(LeadingNumber(c.text), c.value);
    }
}

TEST(SettingsFieldText, NumbersAndLineEnds) {
    EXPECT_EQ(NumberText(0), "0");
    EXPECT_EQ(NumberText(-1638), "-1638");
    SettingsField f;
    EnsureLineEnd(f);
    EXPECT_EQ(f.text(), "\n");
    f.set("300");
    EnsureLineEnd(f);
    EXPECT_EQ(f.text(), "300\n");
    EnsureLineEnd(f);
    EXPECT_EQ(f.text(), "300\n");
    // A full field keeps room for its line end.
    f.set("123456789");
    EXPECT_EQ(f.text(), "123456789");
    // The nine digits fill the field, so the last one gives way to the line end.
    EnsureLineEnd(f);
    EXPECT_EQ(f.text(), "12345678\n");
}

TEST(SettingsFieldText, CapacityCutsOnCharacterBoundary) {
    // A capacity of 100 leaves 99 bytes for text: of the 40 characters, 120 bytes in all, 33
    // remain.
    SettingsField motto(SettingsField::kMottoCapacity);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "あ"; // three bytes each
    motto.set(text);
    EXPECT_EQ(motto.text().size(), 99u);
    SettingsField small(10, "ああああ"); // 12 bytes into 9
    EXPECT_EQ(small.text(), "あああ");
}

// The second argument is the number of characters to copy and the third the position to start
// from, counted from 1. A count that runs past the end is cut short, and a start past the end
// gives an empty text.
TEST(SettingsSubString, CopiesInsideTheSourceOnly) {
    EXPECT_EQ(SubString("abcd", 2, 2), "bc");
    EXPECT_EQ(SubString("abcd", 0, 1), "");
    EXPECT_EQ(SubString("abcd", 1, 4), "d");
    EXPECT_EQ(SubString("abcd", 10, 3), "cd");
    EXPECT_EQ(SubString("abcd", 1, 9), "");
    EXPECT_EQ(SubString("C:/x/win.com", 5, 1), "C:/x/");
}

TEST(SettingsRecords, InitialValuesAndDocumentLineEnds) {
    DocumentSettings doc;
    EXPECT_EQ(doc.MenuVisible.text(), "1");
    EXPECT_EQ(doc.BorderStyle.text(), "1");
    EXPECT_EQ(doc.Reserved1.text(), "101");
    EXPECT_EQ(doc.Reserved2.text(), "102");
    EXPECT_EQ(doc.Reserved3.text(), "103");
    EXPECT_EQ(doc.Motto.capacity(), 100u);
    EXPECT_TRUE(doc.Width.text().empty());

    StartupSettings startup;
    startup.TextColor.set("255\n");
    // This value must lose: EnsureDocumentLineEnds takes the text colour from the startup record,
    // not from the document.
    doc.TextColor.set("999");
    EnsureDocumentLineEnds(doc, startup);
    EXPECT_EQ(doc.TextColor.text(), "255\n");
    for (SettingsField& f : doc.fields())
        EXPECT_EQ(f.text().back(), '\n');
    EXPECT_EQ(doc.Width.text(), "\n");
}

TEST(SettingsFieldReader, LinesAndLimits) {
    FieldReader reader(std::string("300\r\n168\n") + std::string(20, '7') + "\r\nnext\r\n" +
                       "\x83\x5c\x83\x74\x83\x67\r\nlast");
    SettingsField a, b, c, d, f, g;
    // The three characters read into this field take nine bytes in UTF-8 and the line end a tenth,
    // one more than a default field holds.
    SettingsField e(SettingsField::kMottoCapacity);
    ASSERT_TRUE(reader.read(a, 9));
    ASSERT_TRUE(reader.read(b, 9));
    ASSERT_TRUE(reader.read(c, 9));
    ASSERT_TRUE(reader.read(d, 9));
    ASSERT_TRUE(reader.read(e, 99));
    ASSERT_TRUE(reader.read(f, 9));
    EXPECT_EQ(a.text(), "300\n");
    EXPECT_EQ(b.text(), "168\n");
    // An over-long line keeps what fits and its rest is dropped: the next line stays the next
    // field.
    EXPECT_EQ(c.text(), "77777777\n");
    EXPECT_EQ(d.text(), "next\n");
    // A line that is not UTF-8 is taken as CP932, from files of the Japanese platform.
    EXPECT_EQ(e.text(), "ソフト\n");
    EXPECT_EQ(f.text(), "last");
    g.set("kept");
    // At the end of the input, read returns false and leaves the field as it was.
    EXPECT_FALSE(reader.read(g, 9));
    EXPECT_EQ(g.text(), "kept");
}

TEST(SettingsFieldWriter, WritesCrLfAndReadsBackUnchanged) {
    DocumentSettings doc;
    doc.Motto.set("もんぱす PlnekRodiva");
    doc.SaverStart.set("5");
    StartupSettings startup;
    EnsureDocumentLineEnds(doc, startup);
    FieldWriter writer;
    for (SettingsField& f : doc.fields())
        writer.write(f);
    EXPECT_NE(writer.bytes().find("103\r\n"), std::string::npos);
    // An empty field is written as a bare CR LF, so even two in a row put a CR between the line
    // feeds.
    EXPECT_EQ(writer.bytes().find("\n\n"), std::string::npos);

    DocumentSettings back;
    FieldReader reader(writer.bytes());
    auto fields = back.fields();
    // The fields are references into the record, so this fills it in file order. The motto needs
    // its larger limit, since a limit of 9 would cut it and the comparison below would fail.
    for (std::size_t i = 0; i < fields.size(); ++i)
        ASSERT_TRUE(reader.read(fields[i], i == DocumentSettings::kMottoIndex ? 99 : 9));
    auto original = doc.fields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i].get().text(), original[i].get().text()) << "line " << i + 1;
}

} // namespace
} // namespace dedid::settings
