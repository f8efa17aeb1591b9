#include "core/text/codepage.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <unordered_map>

namespace dedid::text {
namespace {

std::optional<std::string> convert(std::string_view in, const char* to, const char* from) {
    Converter converter(to, from);
    if (!converter.valid())
        return std::nullopt;
    return converter.convert(in);
}

iconv_t asIconv(void* handle) {
    return static_cast<iconv_t>(handle);
}

} // namespace

Converter::Converter(const char* toCharset, const char* fromCharset) {
    iconv_t cd = iconv_open(toCharset, fromCharset);
    if (cd != reinterpret_cast<iconv_t>(-1))
        handle_ = cd;
}

Converter::~Converter() {
    if (handle_)
        iconv_close(asIconv(handle_));
}

std::optional<std::string> Converter::convert(std::string_view in) {
    if (!handle_)
        return std::nullopt;
    iconv_t cd = asIconv(handle_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // Grown when it fills: room for four times the input would be filled with zeros first,
    // which costs more than the conversion of a long text.
    out.resize(in.size() + in.size() / 2 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    auto grow = [&] {
        std::size_t used = static_cast<std::size_t>(dst - out.data());
        out.resize(out.size() * 2);
        dst = out.data() + used;
        dstLeft = out.size() - used;
    };
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG) {
                grow();
                continue;
            }
            return std::nullopt;
        }
    }
    while (iconv(cd, nullptr, nullptr, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
        if (errno != E2BIG)
            return std::nullopt;
        grow();
    }
    out.resize(static_cast<std::size_t>(dst - out.data()));
    return out;
}

void Converter::appendLenient(std::string& out, std::string_view in) {
    if (!handle_) {
        for (std::size_t i = 0; i < in.size(); ++i)
            appendUtf8(out, 0xFFFD);
        return;
    }
    iconv_t cd = asIconv(handle_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t start = out.size();
    out.resize(start + in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data() + start;
    std::size_t dstLeft = out.size() - start;
    auto ensure = [&](std::size_t room) {
        if (dstLeft >= room)
            return;
        std::size_t used = static_cast<std::size_t>(dst - out.data());
        out.resize(out.size() * 2 + room);
        dst = out.data() + used;
        dstLeft = out.size() - used;
    };
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1))
            continue;
        if (errno == E2BIG) {
            ensure(dstLeft + 64);
            continue;
        }
        // An invalid or cut-off sequence: one replacement character stands for its first byte.
        ensure(3);
        std::memcpy(dst, "\xEF\xBF\xBD", 3);
        dst += 3;
        dstLeft -= 3;
        ++src;
        --srcLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    ensure(16);
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out.resize(static_cast<std::size_t>(dst - out.data()));
}

char32_t nextCodePoint(std::string_view s, std::size_t& i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > s.size())
        len = s.size() - i;
    char32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

std::optional<std::string> codePageCharset(int codePage) {
    // Code pages whose iconv name is not simply "CP" and the number. The Mac double-byte code
    // pages are taken by the Windows code page of the same script, whose tables are supersets
    // of theirs for everything but a few Apple symbols.
    static const std::unordered_map<int, const char*> named = {
        {10000, "MACINTOSH"},    {10001, "CP932"},
        {10002, "BIG5"},         {10003, "CP949"},
        {10007, "MAC-CYRILLIC"}, {10008, "GBK"},
        {10017, "MACUKRAINIAN"}, {10029, "MAC-CENTRALEUROPE"},
        {10079, "MAC-IS"},       {20127, "ASCII"},
        {20866, "KOI8-R"},       {21866, "KOI8-U"},
        {20932, "EUC-JP"},       {51932, "EUC-JP"},
        {50220, "ISO-2022-JP"},  {50221, "ISO-2022-JP"},
        {50222, "ISO-2022-JP"},  {50225, "ISO-2022-KR"},
        {51949, "EUC-KR"},       {20936, "GB2312"},
        {52936, "HZ"},           {54936, "GB18030"},
        {65000, "UTF-7"},        {65001, "UTF-8"},
        {1200, "UTF-16LE"},      {1201, "UTF-16BE"},
    };
    std::string name;
    if (auto it = named.find(codePage); it != named.end())
        name = it->second;
    else if (codePage >= 28591 && codePage <= 28606)
        name = "ISO-8859-" + std::to_string(codePage - 28590);
    else if (codePage > 0)
        name = "CP" + std::to_string(codePage);
    else
        return std::nullopt;
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return std::nullopt;
    iconv_close(cd);
    return name;
}

std::optional<std::string> toUtf8(std::string_view bytes, const char* charset) {
    return convert(bytes, "UTF-8", charset);
}

std::optional<std::string> fromUtf8(std::string_view utf8, const char* charset) {
    return convert(utf8, charset, "UTF-8");
}

namespace {

// The length of the valid UTF-8 sequence that starts at `i`; 0 when none does.
std::size_t validSequenceLength(std::string_view s, std::size_t i) {
    auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    char32_t cp;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        len = 2;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + len > s.size())
        return 0;
    for (std::size_t k = 1; k < len; ++k) {
        auto t = static_cast<unsigned char>(s[i + k]);
        if ((t & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (t & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return len;
}

} // namespace

bool isValidUtf8(std::string_view s) {
    const auto byte = [&s](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    for (std::size_t i = 0; i < s.size();) {
        // Saving a large file checks all of it: eight ASCII bytes at a time, and without
        // decoding them the three-byte characters of East Asian text whose lead byte (E1..EC,
        // EE, EF) starts no overlong form and no surrogate.
        if (s.size() - i >= 8) {
            std::uint64_t eight;
            std::memcpy(&eight, s.data() + i, sizeof eight);
            if ((eight & 0x8080808080808080) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = byte(i);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && s.size() - i >= 3 &&
            (byte(i + 1) & 0xC0) == 0x80 && (byte(i + 2) & 0xC0) == 0x80) {
            i += 3;
            continue;
        }
        std::size_t len = validSequenceLength(s, i);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

void appendRepairedUtf8(std::string& out, std::string_view bytes) {
    std::size_t valid = 0; // start of the valid stretch not yet copied
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t len = validSequenceLength(bytes, i);
        if (len > 0) {
            i += len;
            continue;
        }
        out.append(bytes.substr(valid, i - valid));
        appendUtf8(out, 0xFFFD);
        valid = ++i;
    }
    out.append(bytes.substr(valid));
}

std::size_t utf8Prefix(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes)
        return utf8.size();
    std::size_t n = maxBytes;
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

std::string legacyLineToUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes))
        return std::string(bytes);
    if (auto s = toUtf8(bytes, "CP932"))
        return *s;
    // Neither UTF-8 nor CP932: keep the ASCII bytes so that numbers still read.
    std::string ascii;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) < 0x80)
            ascii += c;
    return ascii;
}

} // namespace dedid::text
