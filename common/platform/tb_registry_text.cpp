/*
 * Holds a registry export as a list of lines that can be searched, edited and written back. parse
 * splits the text and checks its header, find and set walk the lines while tracking the current
 * section, and text joins them again. Lines that set does not replace keep their content, so
 * comments and value types not understood here survive a rewrite. parse also records the byte
 * order mark and the line ending for text to restore. It discards the previous lines even when it
 * then fails.
 */
#include "tb_registry_text.h"

#include <cstddef>

namespace {

const char* const utf8_bom = "\xEF\xBB\xBF";

// A stray carriage return (a file that went through both line-end conventions) counts as blank.
bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// ASCII only and independent of the locale; the bytes of other UTF-8 letters must match exactly.
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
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
        // A backslash before any other character stands for itself, so "C:\temp" with a single
        // backslash reads unchanged, while a\\b gives a\b. Without a closing quote the function
        // fails, and out may already hold part of the text.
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

// "name"="value", or @= for the key's default value (the empty name).
bool parse_value_line(const std::string& line, value_line& out)
{
    size_t pos = 0;
    skip_blanks(line, pos);
    if (pos < line.size() && line[pos] == '@') {
        out.name.clear();
        ++pos;
    } else if (!read_quoted(line, pos, out.name)) {
        return false;
    }
    skip_blanks(line, pos);
    if (pos >= line.size() || line[pos] != '=')
        return false;
    ++pos;
    skip_blanks(line, pos);
    // A line of another type still succeeds if anything follows the equals sign, so find and set
    // can see that it names the value. out.value is then stale and must not be used.
    out.is_string = pos < line.size() && line[pos] == '"';
    if (!out.is_string)
        return pos < line.size();
    if (!read_quoted(line, pos, out.value))
        return false;
    skip_blanks(line, pos);
    // Anything but blanks after the closing quote makes this no value line.
    return pos == line.size();
}

std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // The reverse of read_quoted: both characters that it unescapes get a backslash here.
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
    // The explicit length 3 keeps the NUL in the search set; built from the literal alone, the
    // string would stop before it. A line break inside a name or value would split the line when
    // the text is parsed again.
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

} // namespace

bool tb_registry_text::parse(const std::string& text)
{
    lines_.clear();
    crlf_ = false;
    bom_ = text.compare(0, 3, utf8_bom) == 0;
    size_t pos = bom_ ? 3 : 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        // lines_ is still empty only at the first line, so that line alone decides crlf_. Later
        // carriage returns are stripped too, and a file with mixed endings comes out uniform.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
            crlf_ = crlf_ || lines_.empty();
        }
        lines_.push_back(line);
        pos = end + 1;
    }
    // A UTF-16 export fails here too: its first line is not this text byte for byte.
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
    for (const std::string& line : lines_) {
        if (section_of(line, current))
            in_section = same_name(current, section);
        else if (in_section && parse_value_line(line, parsed) && same_name(parsed.name, name)) {
            // Each match overwrites the previous result, so the last line wins. A string followed
            // by a dword: or "-" line of the same name therefore counts as not found, and value
            // stays untouched.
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
    // Checked before any line changes, so a refused set leaves the store as it was.
    if (!writable_on_one_line(section) || !writable_on_one_line(name) || !writable_on_one_line(value))
        return false;
    // A new store needs the header, or parse would reject what text produces. It also makes
    // lines_.back() valid further down.
    if (lines_.empty())
        lines_ = {"REGEDIT4", ""};
    const std::string new_line = format_value_line(name, value);
    bool in_section = false;
    bool replaced = false;
    size_t insert_at = lines_.size(); // after the last non-blank line of the last matching section
    bool section_seen = false;
    std::string current;
    value_line parsed;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (section_of(lines_[i], current)) {
            in_section = same_name(current, section);
            if (in_section) {
                section_seen = true;
                insert_at = i + 1;
            }
            continue;
        }
        if (!in_section)
            continue;
        // Trailing blank lines do not move the insertion point, so a new value goes right below
        // the section's last entry and the gap before the next section remains.
        if (!trimmed(lines_[i]).empty())
            insert_at = i + 1;
        if (parse_value_line(lines_[i], parsed) && same_name(parsed.name, name)) {
            // Every duplicate is rewritten, also in a repeated section, and a line of another type
            // becomes a string.
            lines_[i] = new_line;
            replaced = true;
        }
    }
    if (replaced)
        return true;
    if (section_seen) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert_at), new_line);
        return true;
    }
    if (!trimmed(lines_.back()).empty())
        lines_.push_back("");
    lines_.push_back("[" + section + "]");
    lines_.push_back(new_line);
    return true;
}

std::string tb_registry_text::text() const
{
    const char* line_end = crlf_ ? "\r\n" : "\n";
    std::string out = bom_ ? utf8_bom : "";
    // Each line gets an ending, so a file whose last line had none gains one.
    for (const std::string& line : lines_)
        out += line + line_end;
    return out;
}
