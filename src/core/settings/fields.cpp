/*
 * Keeps setting texts within the capacity of their fields, reads numbers out of them and carries
 * them between fields and file lines. Inside a field a line end is a single '\n' that counts as
 * content: FieldReader makes it from CR LF or LF, EnsureLineEnd adds it where it is missing, and
 * FieldWriter turns it back into CR LF.
 */
#include "core/settings/fields.h"

#include "core/text/codepage.h"

namespace dedid::settings {

// The view points into the field, so its text must be copied before the field is set again.
std::string_view SettingsField::value() const {
    std::string_view v = text_;
    if (!v.empty() && v.back() == '\n')
        v.remove_suffix(1);
    return v;
}

void SettingsField::set(std::string_view text) {
    text_.assign(text.substr(0, text::utf8Prefix(text, capacity_ - 1)));
}

void SettingsField::setNumber(std::int32_t n) {
    set(NumberText(n));
}

std::optional<std::int32_t> LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // A digit is required before the loop, so a lone "-" gives no number rather than 0.
    if (i == text.size() || text[i] < '0' || text[i] > '9')
        return std::nullopt;
    // Unsigned arithmetic wraps as 32-bit signed arithmetic does on the platform, without the
    // undefined behaviour of a signed overflow.
    std::uint32_t value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
        ++i;
    }
    if (negative)
        value = 0u - value;
    return static_cast<std::int32_t>(value);
}

std::int32_t FieldValue(std::string_view text) {
    return LeadingNumber(text).value_or(0);
}

std::string NumberText(std::int32_t n) {
    return std::to_string(n);
}

std::string SubString(std::string_view source, int count, int start) {
    // Tested before the casts, which would turn a negative count or position into a huge size.
    if (count <= 0 || start < 1)
        return {};
    auto from = static_cast<std::size_t>(start - 1);
    if (from >= source.size())
        return {};
    return std::string(source.substr(from, static_cast<std::size_t>(count)));
}

void EnsureLineEnd(SettingsField& field) {
    const std::string& t = field.text();
    if (t.empty() || t.back() != '\n') {
        // A full field gives up its last character rather than its line end.
        std::string v = t;
        // Two less than the capacity: one for the '\n' and one that set() never fills. With
        // capacity 10, "123456789" becomes "12345678" and '\n', nine bytes.
        v.resize(text::utf8Prefix(v, field.capacity() - 2));
        field.set(v + '\n');
    }
}

void EnsureDocumentLineEnds(DocumentSettings& doc, const StartupSettings& startup) {
    auto fields = doc.fields();
    for (std::size_t i = 0; i < DocumentSettings::kTextColorIndex; ++i)
        EnsureLineEnd(fields[i]);
    doc.TextColor.set(startup.TextColor.text());
    for (std::size_t i = DocumentSettings::kTextColorIndex; i < fields.size(); ++i)
        EnsureLineEnd(fields[i]);
}

bool FieldReader::read(SettingsField& field, std::size_t limit) {
    if (pos_ >= bytes_.size())
        return false;
    std::size_t end = bytes_.find('\n', pos_);
    bool hasLineEnd = end != std::string::npos;
    if (!hasLineEnd)
        end = bytes_.size();
    std::string_view line(bytes_.data() + pos_, end - pos_);
    pos_ = hasLineEnd ? end + 1 : end;
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::string text = text::legacyLineToUtf8(line);
    // The cut follows the conversion because the limit counts UTF-8 bytes. A limit of 9 leaves 8
    // for the text and one for '\n'; a limit of 0 leaves no room instead of wrapping round.
    std::size_t room = limit > 1 ? limit - 1 : 0;
    text.resize(text::utf8Prefix(text, room));
    if (hasLineEnd)
        text += '\n';
    field.set(text);
    return true;
}

void FieldWriter::write(const SettingsField& field) {
    for (char c : field.text()) {
        if (c == '\n')
            bytes_ += '\r';
        bytes_ += c;
    }
}

} // namespace dedid::settings
