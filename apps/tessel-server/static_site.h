// The web game's files, served as they are from one folder: the page, the game's module and its
// resources. A request names a file by its path under the folder, and nothing outside the folder
// can be reached, whether by "..", an encoded separator or a symbolic link that points out.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Tessel::Server {

// What a request for a file is answered with.
struct SiteAnswer {
    unsigned status = 200;
    std::string contentType;
    std::string body;
    bool gzipped = false; // the body is the file's gzip-compressed copy
};

class StaticSite {
public:
    struct Opened;

    // The site in `folder`, or why there is none (no such folder, no index.html in it).
    static Opened Open(const std::filesystem::path& folder);

    // The answer to a GET of `target` (a path, with any query), given whether the client
    // accepts gzip: the file, its compressed copy ("NAME.gz" beside it, when not older), or
    // 404 for anything that is not a regular file inside the folder.
    SiteAnswer Get(std::string_view target, bool acceptsGzip) const;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    explicit StaticSite(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // The file a request path names inside the folder, with every link resolved; nothing
    // when the path is malformed, leads outside the folder or is not a regular file.
    std::optional<std::filesystem::path> Resolve(std::string_view path) const;

    std::filesystem::path folder_; // canonical
};

struct StaticSite::Opened {
    std::optional<StaticSite> site;
    std::string error;
};

// The media type a file is served with, by its extension.
std::string_view ContentTypeOf(const std::filesystem::path& file);

// Whether an Accept-Encoding header's list takes gzip (named, and not with a weight of 0).
bool AcceptsGzip(std::string_view acceptEncoding);

// The request path with its percent escapes decoded; nothing when an escape is malformed or
// decodes to a NUL byte.
std::optional<std::string> DecodeRequestPath(std::string_view path);

} // namespace Tessel::Server
