// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/tb_registry_text.h"

#include "core/tb_name_fold.h"

#include <cstddef>
#include <cstdint>

namespace {

const char* const utf8_bom = "\xEF\xBB\xBF";
const char* const utf16le_bom = "\xFF\xFE";

// The code's top bits go into the lead byte and six bits into each byte after it, so U+20AC
// becomes E2 82 AC. Surrogates are not checked here; the caller has already joined or refused
// them.
void append_utf8(uint32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// UTF-16LE (after its byte-order mark) to UTF-8. False for an odd byte count or an unpaired
// surrogate: such a file is not one we could write back unchanged.
bool utf16le_to_utf8(const std::string& bytes, size_t pos, std::string& out)
{
    if ((bytes.size() - pos) % 2 != 0)
        return false;
    out.clear();
    auto unit_at = [&bytes](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    };
    for (; pos < bytes.size(); pos += 2) {
        uint32_t unit = unit_at(pos);
        // A low surrogate met here has no high one before it, because a proper pair is consumed
        // whole below.
        if (unit >= 0xDC00 && unit < 0xE000)
            return false;
        if (unit >= 0xD800 && unit < 0xDC00) {
            if (pos + 4 > bytes.size())
                return false;
            uint32_t low = unit_at(pos + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            // Each half carries ten bits of the offset from 0x10000: D83D DE00 gives 0x10000 +
            // (0x3D << 10) + 0x200 = 0x1F600.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            pos += 2;
        }
        append_utf8(unit, out);
    }
    return true;
}

void append_utf16le(uint32_t code, std::string& out)
{
    auto unit = [&out](uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    if (code < 0x10000) {
        unit(code);
        return;
    }
    // The reverse of the joining above: 0x1F600 leaves 0xF600, whose upper ten bits give D83D and
    // lower ten DE00.
    code -= 0x10000;
    unit(0xD800 + (code >> 10));
    unit(0xDC00 + (code & 0x3FF));
}

// The code point of the UTF-8 sequence at pos; pos moves past it. False for anything that is not
// well-formed UTF-8 (overlong forms, surrogates, beyond U+10FFFF).
bool next_utf8(const std::string& text, size_t& pos, uint32_t& code)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    // A continuation byte (80 to BF) or a byte from F8 up cannot start a sequence and gets length
    // 0. The caller must pass a pos inside the text.
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || pos + length > text.size())
        return false;
    // The mask drops the length marker, leaving five, four or three bits for lengths 2, 3 and 4. A
    // single byte is taken whole, as the mask would cut off its bit 6.
    code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[pos + i]);
        if ((c & 0xC0) != 0x80)
            return false;
        code = (code << 6) | (c & 0x3F);
    }
    // Indexed by length, the smallest code that needs that many bytes: C0 80 decodes to 0, which
    // is below 0x80, so it is refused as overlong.
    const uint32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < shortest[length] || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return false;
    pos += length;
    return true;
}

bool utf8_to_utf16le(const std::string& text, std::string& out)
{
    out.clear();
    uint32_t code = 0;
    for (size_t pos = 0; pos < text.size();) {
        if (!next_utf8(text, pos, code))
            return false;
        append_utf16le(code, out);
    }
    return true;
}

// Runs the full conversion and drops its result, so this check accepts exactly what text() can
// later convert.
bool is_utf8(const std::string& text)
{
    std::string ignored;
    return utf8_to_utf16le(text, ignored);
}

// A stray carriage return (a file that went through both line-end conventions) counts as blank.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

std::string trimmed(const std::string& line)
{
    size_t first = 0;
    size_t last = line.size();
    while (first < last && is_blank(line[first]))
        ++first;
    while (last > first && is_blank(line[last - 1]))
        --last;
    return line.substr(first, last - first);
}

// "[name]" gives name; other lines are not section headers.
bool section_of(const std::string& line, std::string& section)
{
    std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    section = t.substr(1, t.size() - 2);
    return true;
}

// A quoted text at pos with \\ and \" escaped; pos ends after the closing quote.
bool read_quoted(const std::string& line, size_t& pos, std::string& out)
{
    if (pos >= line.size() || line[pos] != '"')
        return false;
    out.clear();
    for (++pos; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        // A backslash before any other character stands for itself, so a hand-typed "C:\dir" reads
        // the same as "C:\\dir".
        if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"'))
            c = line[++pos];
        out += c;
    }
    return false;
}

void skip_blanks(const std::string& line, size_t& pos)
{
    while (pos < line.size() && is_blank(line[pos]))
        ++pos;
}

struct value_line {
    std::string name;
    std::string value;
    bool is_string = false; // dword:, hex: and "-" (deletion) lines name a value but hold no text
};

// The name that a line assigns ("name"= or @= for the key's default value, the empty name), and
// in pos where its value begins; false for a line that assigns nothing. What follows the "=" need
// not be readable: a value with a quote but not its end still belongs to that name.
bool assigned_name(const std::string& line, std::string& name, size_t& pos)
{
    pos = 0;
    skip_blanks(line, pos);
    if (pos < line.size() && line[pos] == '@') {
        name.clear();
        ++pos;
    } else if (!read_quoted(line, pos, name)) {
        return false;
    }
    skip_blanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    skip_blanks(line, pos);
    return true;
}

// "name"="value", or @="value".
bool parse_value_line(const std::string& line, value_line& out)
{
    size_t pos = 0;
    if (!assigned_name(line, out.name, pos))
        return false;
    out.is_string = pos < line.size() && line[pos] == '"';
    if (!out.is_string)
        return pos < line.size();
    if (!read_quoted(line, pos, out.value))
        return false;
    skip_blanks(line, pos);
    return pos == line.size();
}

// The inverse of read_quoted: C:\a becomes C:\\a in the file.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

std::string format_value_line(const std::string& name, const std::string& value)
{
    std::string head = name.empty() ? "@" : "\"" + escaped(name) + "\"";
    return head + "=\"" + escaped(value) + "\"";
}

bool writable_on_one_line(const std::string& text)
{
    // The explicit length 3 keeps the NUL in the searched set; as a plain C string it would end
    // before it.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

// One past the last line of the assignment at line i, whose value begins at value_at: a hex
// value goes on over the lines that follow one ending in "\".
size_t assignment_end(const std::vector<std::string>& lines, size_t i, size_t value_at)
{
    size_t end = i + 1;
    if (!tb_same_folded(lines[i].substr(value_at, 3), "hex"))
        return end;
    for (std::string last = trimmed(lines[i]); !last.empty() && last.back() == '\\' && end < lines.size(); ++end)
        last = trimmed(lines[end]);
    return end;
}

// Puts new_line in place of the first assignment of name in the section (the section's name
// may stand more than once) and removes every other one, so that the value is on one line
// whatever earlier hands or writers left: duplicates, a line without its closing quote, a hex
// value over several lines. False when nothing there assigns it.
bool replace_assignments(std::vector<std::string>& lines, const std::string& section, const std::string& name,
                         const std::string& new_line)
{
    bool in_section = false;
    bool replaced = false;
    std::string current;
    std::string assigned;
    size_t value_at = 0;
    for (size_t i = 0; i < lines.size();) {
        if (section_of(lines[i], current))
            in_section = tb_same_folded(current, section);
        if (!in_section || !assigned_name(lines[i], assigned, value_at) || !tb_same_folded(assigned, name)) {
            ++i;
            continue;
        }
        const size_t end = assignment_end(lines, i, value_at);
        if (!replaced)
            lines[i++] = new_line;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(end));
        replaced = true;
    }
    return replaced;
}

// Adds new_line after the last line that is not blank of the section's last appearance, or
// adds the section at the end.
void add_assignment(std::vector<std::string>& lines, const std::string& section, const std::string& new_line)
{
    bool in_section = false;
    size_t insert_at = std::string::npos;
    std::string current;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (section_of(lines[i], current)) {
            in_section = tb_same_folded(current, section);
            if (in_section)
                insert_at = i + 1;
        } else if (in_section && !trimmed(lines[i]).empty()) {
            insert_at = i + 1;
        }
    }
    if (insert_at != std::string::npos) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), new_line);
        return;
    }
    if (!trimmed(lines.back()).empty())
        lines.push_back("");
    lines.push_back("[" + section + "]");
    lines.push_back(new_line);
}

} // namespace

bool tb_registry_text::parse(const std::string& bytes)
{
    lines_.clear();
    crlf_ = false;
    utf16_ = bytes.compare(0, 2, utf16le_bom) == 0;
    std::string decoded;
    if (utf16_ && !utf16le_to_utf8(bytes, 2, decoded))
        return false;
    const std::string& text = utf16_ ? decoded : bytes;
    bom_ = !utf16_ && text.compare(0, 3, utf8_bom) == 0;
    size_t pos = bom_ ? 3 : 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            // Only the first line decides the line-end style, as lines_ is empty just for that
            // one; text() then applies the style to the whole file.
            crlf_ = crlf_ || lines_.empty();
        }
        lines_.push_back(line);
        pos = end + 1;
    }
    if (lines_.empty())
        return false;
    std::string header = trimmed(lines_.front());
    return header == "REGEDIT4" || header == "Windows Registry Editor Version 5.00";
}

bool tb_registry_text::find(const std::string& section, const std::string& name, std::string& value) const
{
    bool in_section = false;
    bool found = false;
    std::string current;
    std::string last;
    value_line parsed;
    // There is no early exit, since a later assignment overrides an earlier one. If the last one
    // is a dword or a deletion, found goes back to false even though a string came before it.
    for (const std::string& line : lines_) {
        if (section_of(line, current))
            in_section = tb_same_folded(current, section);
        else if (in_section && parse_value_line(line, parsed) && tb_same_folded(parsed.name, name)) {
            found = parsed.is_string;
            last = parsed.value;
        }
    }
    if (found)
        value = last;
    return found;
}

bool tb_registry_text::set(const std::string& section, const std::string& name, const std::string& value)
{
    if (!writable_on_one_line(section) || !writable_on_one_line(name) || !writable_on_one_line(value))
        return false;
    if (utf16_ && (!is_utf8(section) || !is_utf8(name) || !is_utf8(value)))
        return false;
    if (lines_.empty())
        lines_ = {"REGEDIT4", ""};
    const std::string new_line = format_value_line(name, value);
    if (!replace_assignments(lines_, section, name, new_line))
        add_assignment(lines_, section, new_line);
    return true;
}

std::string tb_registry_text::text() const
{
    const char* line_end = crlf_ ? "\r\n" : "\n";
    std::string out = bom_ ? utf8_bom : "";
    // Every line gets an end, so a file whose last line had none gains one.
    for (const std::string& line : lines_)
        out += line + line_end;
    if (!utf16_)
        return out;
    // Every line came from UTF-16 or passed set()'s check, so the text converts whole.
    std::string wide;
    utf8_to_utf16le(out, wide);
    return utf16le_bom + wide;
}
