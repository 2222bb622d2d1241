#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/font_lookup.h"
#include "platform/sdl/text_raster.h"

namespace tv::sdl {

// A text's raster, kept in the raster cache like art, is found by everything
// its pixels depend on, written out as bytes: the runs (their texts and
// colours), the style (pixel size, wrap width, alignment, line gap, bold),
// the faces it may be drawn from (the text face and the colour emoji face,
// each by the content of its font file, see fontFaceIdentity) and the
// versions of the libraries that lay it out and draw it (SDL, SDL_ttf,
// FreeType, HarfBuzz, the line breaker). Another font installed under the same
// name, another library or another scale gives other bytes, so a raster made
// by another setup is never drawn; a cache copied or restored elsewhere, over
// the same fonts and libraries, keeps its texts.
//
// Resolves the style's font (waiting for a font prefetch, as a text does) but
// opens no face. Throws what resolveFont throws.
std::string textRasterKey(const std::vector<ColourRun>& runs, const TextStyle& style);

// A face by what its file holds rather than where it lies: a hash of the
// face's table directory (each table's tag, checksum, offset and length,
// which the font's own checksums make a fingerprint of the whole face) and
// the face's index. Reads a few hundred bytes of the file, once a process for
// each face; a file that is not a readable font hashes its path and size, so
// it still differs from any other.
uint64_t fontFaceIdentity(const FontFace& face);

}  // namespace tv::sdl
