/*
 * Splits a command line into arguments, and escapes text so that it comes back unchanged through
 * that split. SplitCommandLine reads the program name with a plain quote-toggle rule. Each later
 * argument is built from backslash runs, quotes and runs of ordinary characters.
 * AppendEscapedQuoted writes the inverse for text placed between quotes, and EscapeQuoted returns
 * it as a new string.
 */
#include "system/cmdline.h"

namespace corvane {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Where the run of characters that stand for themselves, from `from` on, ends.
size_t OrdinaryEnd(std::string_view line, size_t from, bool quoted) {
    size_t end = from;
    while (end < line.size() && line[end] != '\\' && line[end] != '"' &&
           (quoted || !IsBlank(line[end]))) {
        ++end;
    }
    return end;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    const size_t n = line.size();

    // Program name: no backslash processing, quotes only toggle.
    {
        std::string program;
        bool quoted = false;
        while (i < n && (quoted || !IsBlank(line[i]))) {
            if (line[i] == '"') {
                quoted = !quoted;
            } else {
                program += line[i];
            }
            ++i;
        }
        // An empty line gives no arguments. A line starting with a blank gives an empty program
        // name.
        if (n == 0) {
            return args;
        }
        args.push_back(std::move(program));
    }

    while (true) {
        while (i < n && IsBlank(line[i])) {
            ++i;
        }
        if (i >= n) {
            break;
        }
        std::string arg;
        bool quoted = false;
        while (i < n && (quoted || !IsBlank(line[i]))) {
            if (line[i] == '\\') {
                size_t slashes = 0;
                while (i < n && line[i] == '\\') {
                    ++slashes;
                    ++i;
                }
                // Three backslashes then a quote give one backslash and a literal quote, with the
                // quote consumed. Two give one backslash and leave the quote to toggle quoting.
                if (i < n && line[i] == '"') {
                    arg.append(slashes / 2, '\\');
                    if (slashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    // Backslashes not followed by a quote are all kept as they are.
                    arg.append(slashes, '\\');
                }
                continue;
            }
            if (line[i] == '"') {
                // Inside quotes, two quotes in a row give one literal quote, and quoting stays on.
                if (quoted && i + 1 < n && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            // Ordinary characters go over in one piece: a file name is mostly them.
            const size_t end = OrdinaryEnd(line, i, quoted);
            arg.append(line.substr(i, end - i));
            i = end;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

void AppendEscapedQuoted(std::string& out, std::string_view text) {
    // Text with no backslash or quote needs no escaping and is copied as is.
    if (text.find('\\') == std::string_view::npos && text.find('"') == std::string_view::npos) {
        out += text;
        return;
    }
    size_t slashes = 0;
    for (char c : text) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            // The pending backslashes are doubled and one more escapes the quote. For example,
            // text ending in one backslash and a quote gives three backslashes and the quote,
            // which the split turns back into one backslash and a quote.
            out.append(slashes * 2 + 1, '\\');
            out += '"';
        } else {
            out.append(slashes, '\\');
            out += c;
        }
        slashes = 0;
    }
    // Trailing backslashes are doubled so that they cannot escape the closing quote. For example,
    // a path ending in one backslash gets two.
    out.append(slashes * 2, '\\');
}

std::string EscapeQuoted(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendEscapedQuoted(out, text);
    return out;
}

}  // namespace corvane
