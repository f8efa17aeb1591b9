#pragma once
// Settings are held as short texts in fields of fixed capacity, one field per line of a settings
// file. A field keeps the line end it was read with; EnsureLineEnd gives it one before a write.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace dedid::settings {

class SettingsField {
public:
    static constexpr std::size_t kDefaultCapacity = 10;
    static constexpr std::size_t kMottoCapacity = 100;

    explicit SettingsField(std::size_t capacity = kDefaultCapacity, std::string_view text = {})
        : capacity_(capacity) {
        set(text);
    }

    std::size_t capacity() const { return capacity_; }
    const std::string& text() const { return text_; }
    // The text without its line end, for showing it.
    std::string_view value() const;

    // The whole content becomes `text` (UTF-8), cut on a character boundary to capacity - 1.
    void set(std::string_view text);
    void setNumber(std::int32_t n);
    SettingsField& operator=(std::string_view text) {
        set(text);
        return *this;
    }
    bool operator==(std::string_view text) const { return text_ == text; }

private:
    std::size_t capacity_;
    std::string text_;
};

// The number the text begins with: leading white space, an optional sign, then digits; none
// when no digit follows.
std::optional<std::int32_t> LeadingNumber(std::string_view text);
// The same, 0 when the text begins with no number.
std::int32_t FieldValue(std::string_view text);
inline std::int32_t FieldValue(const SettingsField& f) {
    return FieldValue(f.text());
}

std::string NumberText(std::int32_t n);

// Copies `count` bytes of `source` from the 1-based position `start`; out-of-range parts are
// left out instead of read past the end.
std::string SubString(std::string_view source, int count, int start);

void EnsureLineEnd(SettingsField& field);

struct StartupSettings {
    SettingsField Width, Height, BackColor, FontSize, TextColor, FontIndex;

    static constexpr std::size_t kCount = 6;
    std::array<std::reference_wrapper<SettingsField>, kCount> fields() {
        return {Width, Height, BackColor, FontSize, TextColor, FontIndex};
    }
};

struct DocumentSettings {
    SettingsField Width, Height, Left, Top, BackColor, TextColor;
    SettingsField MenuVisible{SettingsField::kDefaultCapacity, "1"};
    SettingsField BorderStyle{SettingsField::kDefaultCapacity, "1"};
    SettingsField SaverStart, TimeMode, TimeFontSize;
    SettingsField Reserved1{SettingsField::kDefaultCapacity, "101"};
    SettingsField DateMode, DateFontSize;
    SettingsField Reserved2{SettingsField::kDefaultCapacity, "102"};
    SettingsField MottoMode, MottoFontSize;
    SettingsField Motto{SettingsField::kMottoCapacity};
    SettingsField Reserved3{SettingsField::kDefaultCapacity, "103"};

    static constexpr std::size_t kCount = 19;
    static constexpr std::size_t kTextColorIndex = 5; // left out of the per-document file
    static constexpr std::size_t kMottoIndex = 17;
    std::array<std::reference_wrapper<SettingsField>, kCount> fields() {
        return {Width,        Height,        Left,        Top,          BackColor,
                TextColor,    MenuVisible,   BorderStyle, SaverStart,   TimeMode,
                TimeFontSize, Reserved1,     DateMode,    DateFontSize, Reserved2,
                MottoMode,    MottoFontSize, Motto,       Reserved3};
    }
};

// The value of TimeMode, DateMode and MottoMode that shows that piece of the saver; any other
// leaves it out.
inline constexpr std::int32_t kSwitchOn = 123;

// Prepares the record for a write: every field ends with one line end, and the text colour is a
// copy of the startup text colour.
void EnsureDocumentLineEnds(DocumentSettings& doc, const StartupSettings& startup);

// Reads a settings file field by field. CR LF and LF both end a line.
class FieldReader {
public:
    explicit FieldReader(std::string bytes) : bytes_(std::move(bytes)) {}
    // Reads the next line into `field`, at most `limit` bytes with its line end. A longer line
    // keeps what fits, cut on a character boundary, and the rest of it is dropped so that the
    // next line stays the next field. At the end of the file the field is left as it was and
    // false is returned.
    bool read(SettingsField& field, std::size_t limit);

private:
    std::string bytes_;
    std::size_t pos_ = 0;
};

// Writes fields as lines, each line end as CR LF.
class FieldWriter {
public:
    void write(const SettingsField& field);
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace dedid::settings
