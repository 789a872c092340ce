// PNG reading and writing through libpng, with limits checked before any pixel memory is taken.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "gx/gles.h"

namespace gx::gles {
namespace {

// The read position in the caller's bytes, which are not copied and must outlive the decode.
struct Reader {
    const std::string* bytes;
    size_t at = 0;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when all n bytes are there.
    if (r->at + n > r->bytes->size()) png_error(png, "the file ends early");
    std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
}

// A plain array inside the struct, so keeping a message takes no heap memory on the error path.
// Longer messages are cut to 159 characters.
struct ErrorText {
    char text[160] = {0};
};

// libpng requires that an error handler does not return. The text is saved first, then the jump
// lands at the setjmp in Run.
void OnError(png_structp png, png_const_charp msg) {
    if (auto* e = static_cast<ErrorText*>(png_get_error_ptr(png)))
        std::snprintf(e->text, sizeof e->text, "%s", msg ? msg : "unknown error");
    png_longjmp(png, 1);
}

// Takes the place of libpng's default handler, which prints warnings to stderr.
void OnWarning(png_structp, png_const_charp) {}

// Everything the decoder owns lives here, outside the setjmp frame.
struct Decode {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    ~Decode() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

// Everything that needs freeing belongs to the caller, because a longjmp out of libpng runs no
// destructors on its way back here.
bool Run(Decode& d, Reader& reader, ErrorText& err, Pixels& out, std::string& why, size_t budget) {
    // Returns 0 on the first pass; a libpng error later in this function comes back here with 1.
    if (setjmp(png_jmpbuf(d.png))) {
        why = err.text[0] ? err.text : "not a readable PNG";
        return false;
    }
    png_set_read_fn(d.png, &reader, &ReadFromMemory);
    // libpng refuses larger headers itself; the limits below say why in our words first.
    png_set_user_limits(d.png, kMaxTextureSide, kMaxTextureSide);
    // Caps the memory for a single chunk at 8 MiB.
    png_set_chunk_malloc_max(d.png, 8u << 20);
    png_read_info(d.png, d.info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(d.png, d.info, &w, &h, &depth, &colour, nullptr, nullptr, nullptr);
    // The cast comes first so that the product is worked out in size_t. 1000x500 needs 2,000,000
    // bytes, and the budget is checked before any of it is allocated.
    size_t bytes = static_cast<size_t>(w) * h * 4;
    if (bytes > budget) {
        why = "its " + std::to_string(w) + "x" + std::to_string(h) + " pixels exceed the picture memory left";
        return false;
    }
    // Any PNG as 8-bit RGBA.
    if (depth == 16) png_set_strip_16(d.png);
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(d.png);
    if (png_get_valid(d.png, d.info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(d.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(d.png);
    // Only pictures without alpha or a tRNS chunk get the filler, an opaque 255 after each RGB.
    // The others already have a fourth byte from the steps above.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(d.png, d.info, PNG_INFO_tRNS))
        png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(d.png);
    // Applies the conversions chosen above to the row size, so the check below sees the output
    // layout, not that of the file.
    png_read_update_info(d.png, d.info);
    if (png_get_rowbytes(d.png, d.info) != static_cast<size_t>(w) * 4) {
        why = "unsupported pixel layout";
        return false;
    }
    out.w = static_cast<int>(w);
    out.h = static_cast<int>(h);
    out.rgba.assign(bytes, 0);
    d.rows.resize(h);
    // The rows point straight into out.rgba, which must not be resized until reading ends.
    for (png_uint_32 y = 0; y < h; ++y) d.rows[y] = out.rgba.data() + static_cast<size_t>(y) * w * 4;
    png_read_image(d.png, d.rows.data());
    // Reads the chunks after the pixels too, so an error there also fails the decode.
    png_read_end(d.png, nullptr);
    return true;
}

}  // namespace

// `out` is emptied first and again on failure, so a false result leaves no partial picture; `why`
// then holds the reason.
bool DecodePng(const std::string& bytes, Pixels& out, std::string& why, size_t budget) {
    out = Pixels{};
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) {
        why = "not a PNG";
        return false;
    }
    // The header is read first: a side beyond the limit is refused before libpng is asked for anything.
    if (bytes.size() >= 24) {
        auto be32 = [&](size_t at) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
            return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
        };
        // Width and height follow the 8-byte signature and the chunk's 4-byte length and 4-byte
        // type, hence 16 and 20. They are big-endian: 00 00 02 00 is 512.
        uint32_t w = be32(16), h = be32(20);
        if (w > static_cast<uint32_t>(kMaxTextureSide) || h > static_cast<uint32_t>(kMaxTextureSide)) {
            why = std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
                  std::to_string(kMaxTextureSide) + " pixels a side";
            return false;
        }
    }
    ErrorText err;
    Decode d;
    // libpng keeps the address of `err`. It is declared before `d`, so it still exists when `d`
    // destroys the libpng structs.
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &err, &OnError, &OnWarning);
    if (!d.png) {
        why = "out of memory";
        return false;
    }
    d.info = png_create_info_struct(d.png);
    if (!d.info) {
        why = "out of memory";
        return false;
    }
    Reader reader{&bytes, 0};
    if (!Run(d, reader, err, out, why, budget)) {
        out = Pixels{};
        return false;
    }
    return true;
}

// Refuses an empty size or a buffer shorter than w x h x 4, so the copy loop stays inside the
// pixels.
bool WritePng(const std::string& file, const Pixels& px) {
    if (px.w <= 0 || px.h <= 0 || px.rgba.size() < static_cast<size_t>(px.w) * px.h * 4) return false;
    png_image img;
    // libpng's png_image interface expects the struct zeroed before its version is set.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(px.w);
    img.height = static_cast<png_uint_32>(px.h);
    img.format = PNG_FORMAT_RGB;
    // The picture has no transparency: written as RGB, so viewers show it opaque.
    std::vector<uint8_t> rgb(static_cast<size_t>(px.w) * px.h * 3);
    for (size_t i = 0, n = static_cast<size_t>(px.w) * px.h; i < n; ++i)
        std::memcpy(&rgb[i * 3], &px.rgba[i * 4], 3);
    // The first 0 writes the 8-bit samples as they are, and the second, the row stride, means rows
    // packed without gaps.
    bool ok = png_image_write_to_file(&img, file.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&img);
    return ok;
}

}  // namespace gx::gles
