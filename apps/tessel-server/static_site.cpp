/*
 * Answers requests for files out of one folder, whose canonical path is fixed once at opening. A
 * request loses its query, gains the index name if it ends in a slash, and is then decoded, split
 * into parts and resolved through links before anything is read. A compressed copy passes through
 * the same resolution, and trouble with it falls back to the plain file. Unresolvable paths and
 * unreadable files get the same 404.
 */
#include "static_site.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

namespace Tessel::Server {

namespace {

constexpr std::string_view INDEX_FILE = "index.html";
constexpr std::string_view GZIP_SUFFIX = ".gz";

// The text in lower case, for the case-blind parts of HTTP.
std::string Lowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        // The cast to unsigned char is required: std::tolower has undefined behaviour for negative
        // values, which a plain char above 127 can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lowered;
}

std::string_view Trimmed(std::string_view text) {
    // Text of nothing but spaces and tabs has no first character to keep, and returns empty before
    // the length is computed.
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Whether `inside` is `folder` or lies below it; both are canonical.
bool IsWithin(const std::filesystem::path& folder, const std::filesystem::path& inside) {
    // The comparison goes part by part, not character by character: /srv/web2 is not within
    // /srv/web, though its text begins the same. The folder contains the path when all of the
    // folder's own parts were matched.
    const auto [folderEnd, insideAt] =
        std::mismatch(folder.begin(), folder.end(), inside.begin(), inside.end());
    return folderEnd == folder.end();
}

std::optional<std::string> ReadWhole(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::nullopt;
    }
    std::string content{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    // Reaching the end sets other flags than bad, so this catches a read error and not the normal
    // end; an empty file gives an empty string, not a failure.
    if (stream.bad()) {
        return std::nullopt;
    }
    return content;
}

SiteAnswer NotFound() {
    return SiteAnswer{404, "text/plain; charset=utf-8", "There is no such file here\n", false};
}

} // namespace

std::string_view ContentTypeOf(const std::filesystem::path& file) {
    const std::string extension = Lowered(file.extension().string());
    struct Known {
        std::string_view extension;
        std::string_view type;
    };
    static constexpr Known KNOWN[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const Known& known : KNOWN) {
        if (known.extension == extension) {
            return known.type;
        }
    }
    // Unlisted extensions, and names without one, are served as plain bytes.
    return "application/octet-stream";
}

bool AcceptsGzip(std::string_view acceptEncoding) {
    while (!acceptEncoding.empty()) {
        const std::size_t comma = acceptEncoding.find(',');
        const std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding =
            comma == std::string_view::npos ? std::string_view{} : acceptEncoding.substr(comma + 1);
        const std::size_t semicolon = item.find(';');
        // Only the coding's name is compared here, so "GZIP ; q=0.5" is recognised too. The first
        // gzip entry in the list settles the answer.
        if (Lowered(Trimmed(item.substr(0, semicolon))) != "gzip") {
            continue;
        }
        if (semicolon == std::string_view::npos) {
            return true;
        }
        // "gzip;q=0" (or 0.0, 0.00, ...) refuses it; any other weight takes it.
        const std::string weight = Lowered(Trimmed(item.substr(semicolon + 1)));
        if (!weight.starts_with("q=")) {
            return true;
        }
        const std::string_view value = std::string_view(weight).substr(2);
        // A weight counts as zero when it holds nothing but zeros and dots: "0.000" refuses, while
        // "0.5" is accepted because of its 5. No number has to be parsed.
        return value.find_first_not_of("0.") != std::string_view::npos;
    }
    return false;
}

std::optional<std::string> DecodeRequestPath(std::string_view path) {
    std::string decoded;
    decoded.reserve(path.size());
    for (std::size_t i = 0; i < path.size(); ++i) {
        char c = path[i];
        if (c == '%') {
            // Both digits must exist: in "/%4" the percent is at 1 and the size is 3, so 1 + 2
            // reaches the end and the path is refused.
            if (i + 2 >= path.size()) {
                return std::nullopt;
            }
            const int high = HexDigit(path[i + 1]);
            const int low = HexDigit(path[i + 2]);
            if (high < 0 || low < 0) {
                return std::nullopt;
            }
            // For "%2e", 2 * 16 + 14 gives 46, a dot. Decoding happens once, so "%252e" becomes
            // the literal text "%2e" and is not decoded again.
            c = static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (c == '\0') {
            return std::nullopt;
        }
        decoded.push_back(c);
    }
    return decoded;
}

StaticSite::Opened StaticSite::Open(const std::filesystem::path& folder) {
    Opened opened;
    std::error_code error;
    // Links in the folder's own path are resolved here because the containment check compares it
    // with resolved file paths; an unresolved folder would make valid files look as if they lay
    // outside.
    std::filesystem::path canonical = std::filesystem::canonical(folder, error);
    if (error || !std::filesystem::is_directory(canonical, error)) {
        opened.error = "the web game's folder " + folder.string() + " is not a folder";
        return opened;
    }
    if (!std::filesystem::is_regular_file(canonical / INDEX_FILE, error)) {
        opened.error = "the web game's folder " + folder.string() + " has no " +
                       std::string(INDEX_FILE) + ": build it with scripts/build-web.sh";
        return opened;
    }
    opened.site = StaticSite(std::move(canonical));
    return opened;
}

std::optional<std::filesystem::path> StaticSite::Resolve(std::string_view path) const {
    if (!path.starts_with('/')) {
        return std::nullopt;
    }
    // Decoding comes before the split, so an encoded slash separates parts and an encoded ".."
    // meets the same dot check as a plain one.
    const std::optional<std::string> decoded = DecodeRequestPath(path);
    if (!decoded || decoded->find('\\') != std::string::npos) {
        return std::nullopt;
    }
    // Each part names a file or folder by itself: no ".", no "..", and no hidden names.
    std::filesystem::path relative;
    std::string_view rest = *decoded;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        // Leading, doubled and trailing slashes give empty parts, which are dropped: "//a/" names
        // the same file as "/a".
        if (part.empty()) {
            continue;
        }
        if (part.starts_with('.')) {
            return std::nullopt;
        }
        relative /= std::string(part);
    }
    if (relative.empty()) {
        return std::nullopt;
    }
    // Links inside the folder may be followed; where they lead must still be inside it.
    std::error_code error;
    // The canonical form exists only for something that exists, so a missing file ends here
    // through the error code.
    std::filesystem::path resolved = std::filesystem::canonical(folder_ / relative, error);
    if (error || !IsWithin(folder_, resolved) ||
        !std::filesystem::is_regular_file(resolved, error)) {
        return std::nullopt;
    }
    return resolved;
}

SiteAnswer StaticSite::Get(std::string_view target, bool acceptsGzip) const {
    std::string path(target.substr(0, target.find('?')));
    if (path.ends_with('/')) {
        path += INDEX_FILE;
    }
    const std::optional<std::filesystem::path> file = Resolve(path);
    if (!file) {
        return NotFound();
    }
    SiteAnswer answer;
    // Taken from the plain file, so a compressed "app.js.gz" is still announced as JavaScript.
    answer.contentType = std::string(ContentTypeOf(*file));
    if (acceptsGzip) {
        if (const std::optional<std::filesystem::path> compressed =
                Resolve(path + std::string(GZIP_SUFFIX))) {
            std::error_code originalError;
            std::error_code copyError;
            const auto original = std::filesystem::last_write_time(*file, originalError);
            const auto copy = std::filesystem::last_write_time(*compressed, copyError);
            // Equal times count as fresh. A copy older than its original is passed over, so an
            // edited file is not hidden behind stale compressed content.
            if (!originalError && !copyError && copy >= original) {
                if (std::optional<std::string> body = ReadWhole(*compressed)) {
                    answer.body = std::move(*body);
                    answer.gzipped = true;
                    return answer;
                }
            }
        }
    }
    std::optional<std::string> body = ReadWhole(*file);
    if (!body) {
        return NotFound();
    }
    answer.body = std::move(*body);
    return answer;
}

} // namespace Tessel::Server
