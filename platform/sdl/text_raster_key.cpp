/*
 * Builds the byte string under which a text's raster is stored and found again, and the font hash
 * that goes into it. The key starts with a fixed label and the library versions, then takes one
 * hash for the text face and one for the emoji face, the style's numbers and finally the runs.
 * Each face hash comes from the font's table directory, read with plain file calls, and is
 * remembered in a map behind a mutex. Values are appended as raw memory, so their order and widths
 * are part of the key's format.
 */
#include "platform/sdl/text_raster_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <xxhash.h>
#ifndef __EMSCRIPTEN__
#include <linebreak.h>
#endif

namespace tv::sdl {
namespace {

// Font files store numbers high byte first; assembling them by shifts gives the same value on any
// host.
uint32_t bigEndian32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
uint16_t bigEndian16(const unsigned char* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// pread may return fewer bytes than asked, so it repeats until size is used up; end of file or an
// error gives false.
bool readAt(int fd, void* out, size_t size, off_t at) {
    auto* p = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t n = ::pread(fd, p, size, at);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
        at += n;
    }
    return true;
}

// The table directory of face `index`: a collection (.ttc) lists where each
// face's directory starts; a single font's starts at the beginning.
std::optional<std::string> tableDirectory(int fd, int index) {
    unsigned char head[12];
    if (!readAt(fd, head, sizeof head, 0)) return std::nullopt;
    off_t at = 0;
    if (std::memcmp(head, "ttcf", 4) == 0) {
        const uint32_t faces = bigEndian32(head + 8);
        if (index < 0 || static_cast<uint32_t>(index) >= faces) return std::nullopt;
        unsigned char offset[4];
        // The offsets follow a 12-byte header, 4 bytes each: face 2's lies at 12 + 4 * 2 = 20.
        if (!readAt(fd, offset, sizeof offset, 12 + 4 * static_cast<off_t>(index))) return std::nullopt;
        at = static_cast<off_t>(bigEndian32(offset));
        if (!readAt(fd, head, sizeof head, at)) return std::nullopt;
    }
    const uint16_t tables = bigEndian16(head + 4);
    if (tables == 0) return std::nullopt;
    // A 12-byte header and 16 bytes per table: 18 tables take 300 bytes.
    std::string directory(12 + 16 * static_cast<size_t>(tables), '\0');
    if (!readAt(fd, directory.data(), directory.size(), at)) return std::nullopt;
    return directory;
}

// T must be trivially copyable and free of padding, or equal values could give different bytes.
template <typename T>
void append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length in front keeps run boundaries distinct, whatever bytes the text holds.
void appendText(std::string& out, const std::string& text) {
    append(out, static_cast<uint32_t>(text.size()));
    out += text;
}

// The libraries' versions, the same for the life of the process.
const std::string& libraryVersions() {
    static const std::string versions = [] {
        std::string v;
        SDL_version sdl{};
        SDL_GetVersion(&sdl);
        append(v, sdl);
        append(v, *TTF_Linked_Version());
#if SDL_TTF_VERSION_ATLEAST(2, 0, 18)
        int major = 0, minor = 0, patch = 0;
        TTF_GetFreeTypeVersion(&major, &minor, &patch);
        append(v, major), append(v, minor), append(v, patch);
        TTF_GetHarfBuzzVersion(&major, &minor, &patch);
        append(v, major), append(v, minor), append(v, patch);
#endif
#ifndef __EMSCRIPTEN__
        append(v, linebreak_version);
#endif
        return v;
    }();
    return versions;
}

}  // namespace

uint64_t fontFaceIdentity(const FontFace& face) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, int>, uint64_t> known;
    // Held through the file read too, so threads asking for the same face read it once.
    std::lock_guard lock(mutex);
    auto key = std::make_pair(face.file, face.index);
    if (auto it = known.find(key); it != known.end()) return it->second;
    std::string bytes;
    const int fd = ::open(face.file.c_str(), O_RDONLY | O_CLOEXEC);
    std::optional<std::string> directory = fd >= 0 ? tableDirectory(fd, face.index) : std::nullopt;
    if (directory) {
        bytes = std::move(*directory);
    } else {
        struct stat st {};
        // A size of -1 marks a file that could not be opened or examined.
        const off_t size = fd >= 0 && ::fstat(fd, &st) == 0 ? st.st_size : -1;
        bytes = face.file;
        append(bytes, size);
    }
    if (fd >= 0) ::close(fd);
    append(bytes, face.index);
    const uint64_t identity = XXH3_64bits(bytes.data(), bytes.size());
    known.emplace(std::move(key), identity);
    return identity;
}

std::string textRasterKey(const std::vector<ColourRun>& runs, const TextStyle& style) {
    std::string key = "text raster 1";
    key += libraryVersions();
    append(key, fontFaceIdentity(resolveFont(style.font)));
    const std::optional<FontFace> emoji = resolveEmojiFont();
    // Zero stands in when no emoji face is found, keeping the field's width.
    append(key, emoji ? fontFaceIdentity(*emoji) : uint64_t{0});
    append(key, style.pixelSize);
    append(key, style.wrapWidth);
    append(key, static_cast<int32_t>(style.align));
    append(key, style.lineGap);
    append(key, static_cast<uint8_t>(style.bold));
    for (const ColourRun& run : runs) {
        append(key, run.colour);
        appendText(key, run.text);
    }
    return key;
}

}  // namespace tv::sdl
