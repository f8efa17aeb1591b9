/*
 * Pins down how a settings record turns into text lines and back, in two layouts that differ by
 * one line: the exchange layout carries the text colour as its sixth line, and the per-document
 * layout leaves it out. Most tests work on strings in memory, loading or saving a record and
 * comparing its fields in order. The last ones go through real files in a temporary folder, where
 * a read or write reports done, failed or foreign. Lines end in CR LF in the bytes but in a lone
 * LF in a loaded field.
 */
#include "core/settings/document_file.h"

#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace dedid::settings {
namespace {

// Copies each field's text in field order, so the result is a snapshot that later loads into the
// record cannot change. Tests index it by field number, where 5 is the text colour and 18 the last
// reserved field.
std::vector<std::string> texts(DocumentSettings& record) {
    std::vector<std::string> out;
    for (SettingsField& f : record.fields())
        out.push_back(f.text());
    return out;
}

// A record as the main window holds it before a write: every field different.
DocumentSettings filledRecord() {
    DocumentSettings d;
    const char* values[] = {"298", "168", "-4", "30", "255", "999", "0",  "2",        "5",  "123",
                            "24",  "101", "0",  "10", "102", "123", "12", "もんぱす", "103"};
    // The table must hold at least kCount entries, since the loop reads that many. The values
    // carry no line end, which lets tests tell an untouched field from a loaded one.
    for (std::size_t i = 0; i < DocumentSettings::kCount; ++i)
        d.fields()[i].get() = values[i];
    return d;
}

TEST(DocumentFile, LayoutsWriteTheRecordInOrderWithCrLf) {
    const struct {
        DocumentFile file;
        std::size_t lines;
        std::string bytes;
    } cases[] = {
        {DocumentFile::PerDocument, 18,
         "298\r\n168\r\n-4\r\n30\r\n255\r\n0\r\n2\r\n5\r\n123\r\n24\r\n101\r\n0\r\n10\r\n"
         "102\r\n123\r\n12\r\nもんぱす\r\n103\r\n"},
        // Line 6 is the startup text colour, whatever the record held there.
        {DocumentFile::Exchange, 19,
         "298\r\n168\r\n-4\r\n30\r\n255\r\n65280\r\n0\r\n2\r\n5\r\n123\r\n24\r\n101\r\n0\r\n"
         "10\r\n102\r\n123\r\n12\r\nもんぱす\r\n103\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        DocumentSettings d = filledRecord();
        StartupSettings startup;
        startup.TextColor = "65280";
        EnsureDocumentLineEnds(d, startup);
        EXPECT_EQ(documentFileLines(c.file), c.lines);
        EXPECT_EQ(saveDocumentSettings(d, c.file), c.bytes);
    }
}

TEST(DocumentFile, WriterGivesEveryWrittenFieldItsLineEnd) {
    // The document settings dialog writes its copy without the main window's preparation.
    DocumentSettings d;
    // Empty fields still give a bare line end, because a reader finds fields by line position
    // alone. The 1, 1, 101, 102 and 103 are what a newly built record already holds.
    const std::string bytes = saveDocumentSettings(d, DocumentFile::Exchange);
    EXPECT_EQ(bytes, "\r\n\r\n\r\n\r\n\r\n\r\n1\r\n1\r\n\r\n\r\n\r\n101\r\n\r\n\r\n102\r\n\r\n"
                     "\r\n\r\n103\r\n");
}

TEST(DocumentFile, ReadsEachLayoutIntoItsFields) {
    const std::string perDocument =
        "1\r\n2\r\n3\r\n4\r\n5\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n"
        "14\r\n15\r\n16\r\n17\r\n18\r\n19\r\n";
    DocumentSettings d;
    d.TextColor = "kept";
    loadDocumentSettings(perDocument, d, DocumentFile::PerDocument);
    EXPECT_EQ(texts(d), (std::vector<std::string>{"1\n", "2\n", "3\n", "4\n", "5\n", "kept", "7\n",
                                                  "8\n", "9\n", "10\n", "11\n", "12\n", "13\n",
                                                  "14\n", "15\n", "16\n", "17\n", "18\n", "19\n"}));

    DocumentSettings e;
    loadDocumentSettings("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n"
                         "14\r\n15\r\n16\r\n17\r\n18\r\n19\r\n20\r\n",
                         e, DocumentFile::Exchange);
    EXPECT_EQ(e.TextColor.text(), "6\n");
    EXPECT_EQ(e.Reserved3.text(), "19\n");
}

TEST(DocumentFile, ShortFileLeavesTheLaterFieldsAsTheyWere) {
    DocumentSettings d = filledRecord();
    std::vector<std::string> expected = texts(d);
    // Only the two loaded fields gain a line feed. The other seventeen keep the text they had,
    // rather than being emptied when the input runs out.
    expected[0] = "640\n";
    expected[1] = "480\n";
    loadDocumentSettings("640\r\n480\r\n", d, DocumentFile::PerDocument);
    EXPECT_EQ(texts(d), expected);
}

TEST(DocumentFile, OverLongLinesKeepWhatFitsOnACharacterBoundary) {
    // Nine bytes with the line end for every field, ninety-nine for the motto; the rest of an
    // over-long line is dropped, so the next line is still the next field.
    std::string longMotto;
    for (int i = 0; i < 40; ++i)
        longMotto += "あ"; // 3 bytes each: 32 of them fit in 98 bytes
    const std::string file = "123456789012\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n"
                             "12\r\n13\r\n14\r\n15\r\n16\r\n" +
                             longMotto + "\r\nreserved3\r\n";
    DocumentSettings d;
    loadDocumentSettings(file, d, DocumentFile::PerDocument);
    // The limit of nine counts the line feed, so eight characters stay and 9012 is dropped. Were
    // the rest left for the next read, Height would get 9012 instead of 2.
    EXPECT_EQ(d.Width.text(), "12345678\n");
    EXPECT_EQ(d.Height.text(), "2\n");
    std::string fitted;
    for (int i = 0; i < 32; ++i)
        fitted += "あ";
    // Thirty-two characters take 96 bytes. A thirty-third would need 99 where 98 are free, so the
    // cut falls back to the last whole character instead of splitting one.
    EXPECT_EQ(d.Motto.text(), fitted + "\n");
    EXPECT_EQ(d.Reserved3.text(), "reserved\n");
}

TEST(DocumentFile, ReadLimitsArePerField) {
    // The document settings dialog reads the two colours with 19 bytes into fields of 20.
    DocumentSettings d;
    d.BackColor = SettingsField(20);
    d.TextColor = SettingsField(20);
    DocumentReadLimits limits = kDocumentReadLimits;
    // Indexes 4 and 5 are the background and text colours. With the line feed counted, 19 leaves
    // room for 18 digits: the first value fits exactly and the second loses its final 9. The
    // following line must still reach MenuVisible.
    limits[4] = limits[5] = 19;
    loadDocumentSettings("1\r\n2\r\n3\r\n4\r\n123456789012345678\r\n1234567890123456789\r\n7\r\n",
                         d, DocumentFile::Exchange, limits);
    EXPECT_EQ(d.BackColor.text(), "123456789012345678\n");
    EXPECT_EQ(d.TextColor.text(), "123456789012345678\n");
    EXPECT_EQ(d.MenuVisible.text(), "7\n");
}

TEST(DocumentFile, ReservedFieldsComeBackUnchangedThroughEveryWriteAndRead) {
    DocumentSettings d = filledRecord();
    d.Reserved1 = "r1 x";
    // The sign and leading zeros would be lost if a reserved field were parsed as a number and
    // printed again, so these fields have to travel as plain text.
    d.Reserved2 = "-0042";
    d.Reserved3 = "漢字";
    StartupSettings startup;
    EnsureDocumentLineEnds(d, startup);
    const std::string first = saveDocumentSettings(d, DocumentFile::PerDocument);
    std::string bytes = first;
    for (int round = 0; round < 3; ++round) {
        // Through the exchange file and back into a per-document file, each time into a fresh
        // record whose reserved fields differ.
        DocumentSettings viaExchange;
        loadDocumentSettings(bytes, viaExchange, DocumentFile::PerDocument);
        const std::string exchange = saveDocumentSettings(viaExchange, DocumentFile::Exchange);
        DocumentSettings back;
        loadDocumentSettings(exchange, back, DocumentFile::Exchange);
        EXPECT_EQ(back.Reserved1.text(), "r1 x\n");
        EXPECT_EQ(back.Reserved2.text(), "-0042\n");
        EXPECT_EQ(back.Reserved3.text(), "漢字\n");
        // The exchange bytes hold an empty text colour line here, as the per-document load never
        // set that field. Saving per document drops the line again, so the result can match the
        // first bytes exactly.
        bytes = saveDocumentSettings(back, DocumentFile::PerDocument);
        EXPECT_EQ(bytes, first) << "round " << round;
    }
}

TEST(DocumentFile, LegacyMottoIsReadAsShiftJisAndWrittenAsUtf8) {
    // "もんぱす" in CP932, as files carried over from the Japanese platform hold it.
    const std::string sjis = "\x82\xe0\x82\xf1\x82\xcf\x82\xb7";
    std::string file;
    for (int i = 0; i < 16; ++i)
        file += "0\r\n";
    file += sjis + "\r\n103\r\n";
    DocumentSettings d;
    loadDocumentSettings(file, d, DocumentFile::PerDocument);
    EXPECT_EQ(d.Motto.text(), "もんぱす\n");
    EXPECT_NE(saveDocumentSettings(d, DocumentFile::PerDocument).find("もんぱす\r\n103\r\n"),
              std::string::npos);
}

TEST(DocumentFile, MissingFileDefaultsTouchOnlyTheirFields) {
    DocumentSettings d = filledRecord();
    std::vector<std::string> expected = texts(d);
    // The defaults are set without a line feed, unlike loaded values. The other fourteen fields,
    // the text colour among them, must stay as they were.
    expected[4] = "16777215";
    expected[6] = "1";
    expected[7] = "2";
    expected[8] = "0";
    expected[17] = "もんぱす DedidErezar";
    setMissingDocumentDefaults(d);
    EXPECT_EQ(texts(d), expected);
}

TEST(DocumentFile, SaverDelayIsMinutesTimesSixty) {
    const struct {
        const char* saverStart;
        // An empty text counts as zero, a trailing line feed is ignored and a negative value keeps
        // its sign. In the last case 99999999 * 60 is 5999999940, and taking away 2^32 leaves
        // 1705032644. Signed overflow is undefined in C++, so a plain int multiplication cannot be
        // relied on for this.
        std::int32_t seconds;
    } cases[] = {
        {"5\n", 300},   {"0", 0},
        {"", 0},        {"1638\n", 98280},
        {"-3\n", -180}, {"99999999\n", 1705032644}, // wraps round as 32-bit arithmetic does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saverStart);
        DocumentSettings d;
        d.SaverStart = c.saverStart;
        EXPECT_EQ(saverDelaySeconds(d), c.seconds);
    }
}

using DocumentSettingsFile = InTempFolder;

TEST_F(DocumentSettingsFile, MissingFileLeavesTheRecordAndAWrittenOneReadsBack) {
    const std::string path = folder + "doc.mpe";
    DocumentSettings d = filledRecord();
    const std::vector<std::string> before = texts(d);
    EXPECT_EQ(readDocumentSettingsFile(path, d, DocumentFile::PerDocument),
              SettingsFileUse::Failed);
    EXPECT_EQ(texts(d), before);

    StartupSettings startup;
    // Needed for the comparison below: the fields read back end in a line feed, so those of the
    // written record must too.
    EnsureDocumentLineEnds(d, startup);
    ASSERT_EQ(writeDocumentSettingsFile(path, d, DocumentFile::PerDocument), SettingsFileUse::Done);
    DocumentSettings back;
    ASSERT_EQ(readDocumentSettingsFile(path, back, DocumentFile::PerDocument),
              SettingsFileUse::Done);
    std::vector<std::string> expected = texts(d);
    // The per-document file has no text colour line, so that field cannot survive the trip and is
    // taken from the record read back.
    expected[DocumentSettings::kTextColorIndex] = back.TextColor.text();
    EXPECT_EQ(texts(back), expected);
    EXPECT_EQ(exchangeFilePath("/cfg/"), "/cfg/DedidErezar.tmp");
    // The parent folder does not exist, and the writer reports failure instead of creating it.
    EXPECT_EQ(writeDocumentSettingsFile(folder + "missing/x.mpe", d, DocumentFile::PerDocument),
              SettingsFileUse::Failed);
}

TEST(DocumentFile, OnlySettingsLinesReadAsASettingsFile) {
    DocumentSettings d = filledRecord();
    StartupSettings startup;
    EnsureDocumentLineEnds(d, startup);
    const std::string perDocument = saveDocumentSettings(d, DocumentFile::PerDocument);
    const std::string exchange = saveDocumentSettings(d, DocumentFile::Exchange);
    const struct {
        const char* name;
        // The video case passes its length of 12 because the bytes start with zeros. Built from
        // the bare literal, the string would be empty, and empty input counts as settings. Its
        // literal is split after \x18 since the f that follows would otherwise be read as another
        // hex digit.
        std::string bytes;
        DocumentFile file;
        bool settings;
    } cases[] = {
        {"as written", perDocument, DocumentFile::PerDocument, true},
        {"exchange as written", exchange, DocumentFile::Exchange, true},
        {"empty", "", DocumentFile::PerDocument, true},
        {"fewer lines, LF alone", "640\n480\n", DocumentFile::PerDocument, true},
        {"a forerunner's Shift-JIS motto",
         "1\r\n2\r\n3\r\n4\r\n5\r\n1\r\n2\r\n0\r\n0\r\n"
         "9\r\n\r\n0\r\n9\r\n\r\n0\r\n9\r\n\x82\xa0\r\n\r\n",
         DocumentFile::PerDocument, true},
        {"a hand-edited size", " +12xy\n", DocumentFile::PerDocument, true},
        {"exchange lines in a per-document file", exchange, DocumentFile::PerDocument, false},
        {"a video's bytes",
         std::string("\0\0\0\x18"
                     "ftypmp42",
                     12),
         DocumentFile::PerDocument, false},
        {"notes", "buy milk\nand bread\n", DocumentFile::PerDocument, false},
        {"a long line", "1\n2\n" + std::string(120, '3') + "\n", DocumentFile::PerDocument, false},
        {"a word where the frame's number goes", "1\n2\n3\n4\n5\n1\nframe\n",
         DocumentFile::PerDocument, false},
        {"an RTF document", "{\\rtf1\\ansi hello}", DocumentFile::PerDocument, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(looksLikeDocumentSettings(c.bytes, c.file), c.settings);
    }
}

TEST_F(DocumentSettingsFile, AnotherFileOfTheNameIsNeitherReadNorReplaced) {
    DocumentSettings d = filledRecord();
    StartupSettings startup;
    EnsureDocumentLineEnds(d, startup);
    const std::string video(5000, '\0');
    const std::string path = folder + "holiday.mpe";
    // The temporary stream closes at the end of this statement, so all 5000 bytes are in the file
    // before it is read.
    std::ofstream(path, std::ios::binary) << video;
    const std::vector<std::string> before = texts(d);
    EXPECT_EQ(readDocumentSettingsFile(path, d, DocumentFile::PerDocument),
              SettingsFileUse::Foreign);
    EXPECT_EQ(texts(d), before);
    EXPECT_EQ(writeDocumentSettingsFile(path, d, DocumentFile::PerDocument),
              SettingsFileUse::Foreign);
    std::ifstream in(path, std::ios::binary);
    // The whole content is compared, since a refused write must not even truncate the file.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), video);

    // A symbolic link, even to a settings file, is left as it is.
    const std::string real = folder + "real.mpe";
    ASSERT_EQ(writeDocumentSettingsFile(real, d, DocumentFile::PerDocument), SettingsFileUse::Done);
    // The target is a valid settings file, so the refusals below can only come from the link
    // itself. This overload throws if the link cannot be created, which fails the test.
    std::filesystem::create_symlink(real, folder + "link.mpe");
    EXPECT_EQ(readDocumentSettingsFile(folder + "link.mpe", d, DocumentFile::PerDocument),
              SettingsFileUse::Foreign);
    EXPECT_EQ(writeDocumentSettingsFile(folder + "link.mpe", d, DocumentFile::PerDocument),
              SettingsFileUse::Foreign);
    // A writer that put a new file in place under this name would turn the link into a regular
    // file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "link.mpe"));
}

} // namespace
} // namespace dedid::settings
