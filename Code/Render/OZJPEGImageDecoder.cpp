/*
 * Decodes JPEG bytes to RGB through libjpeg, converts them to the format the decode info chooses,
 * and writes RGB pixels out as JPEG files. DecodeMemory takes malloc'd rows from DecodeRGB, flips
 * them if the policy asks, then hands them over as they are or packs them to 16 bits. Both library
 * wrappers install the same error manager, which jumps back to a setjmp in the wrapper, so the
 * order of set-up and clean-up matters there. OZWriteJPEGFile compresses into a temporary file and
 * renames it once complete.
 */
#include "Code/Render/OZJPEGImageDecoder.h"

#include "Code/Core/OZPlatformSettings.h"
#include "Code/Core/OZLog.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <jpeglib.h>

namespace {

// libjpeg's default error manager calls exit(); this one jumps back into the call
// that started the library, and counts the warnings it would only have printed
// (corrupt or truncated data decodes "successfully" with warnings).
struct OZJPEGError {
    // Must stay the first member: the callbacks cast the library's jpeg_error_mgr pointer back to
    // OZJPEGError.
    jpeg_error_mgr mManager;
    jmp_buf mJump;
    int mWarnings;
    char mMessage[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit never returns. The text is formatted before the jump because it
// depends on the state of `info`, which the setjmp branch destroys.
[[noreturn]] void OnJPEGError(j_common_ptr info)
{
    OZJPEGError* error = reinterpret_cast<OZJPEGError*>(info->err);
    (*info->err->format_message)(info, error->mMessage);
    longjmp(error->mJump, 1);
}

void OnJPEGMessage(j_common_ptr info, int level)
{
    OZJPEGError* error = reinterpret_cast<OZJPEGError*>(info->err);
    // Negative levels are warnings; the others are trace messages and are dropped. Only the first
    // warning's text is kept, later ones are just counted.
    if (level < 0) {
        if (error->mWarnings == 0) {
            (*info->err->format_message)(info, error->mMessage);
        }
        ++error->mWarnings;
        ++info->err->num_warnings;
    }
}

void InstallErrorManager(OZJPEGError& error, j_common_ptr info)
{
    // jpeg_std_error fills in every handler, so the two replacements must come after it. The whole
    // set-up must precede jpeg_create_*, which can already raise an error.
    info->err = jpeg_std_error(&error.mManager);
    error.mManager.error_exit = OnJPEGError;
    error.mManager.emit_message = OnJPEGMessage;
    error.mWarnings = 0;
    error.mMessage[0] = '\0';
}

// Decodes into a malloc'd RGB buffer, rows in file order. Kept free of objects with
// destructors, because an error leaves it by longjmp. An image whose header declares
// a size outside 1..limit or more RGB bytes than the decoded-size cap is not
// decoded: null with `*sizeRefused` set and the declared size in width and height.
unsigned char* DecodeRGB(const unsigned char* bytes, size_t size, unsigned* width, unsigned* height, unsigned limit,
                         bool* sizeRefused, char* message, size_t messageSize)
{
    jpeg_decompress_struct info;
    OZJPEGError error;
    InstallErrorManager(error, reinterpret_cast<j_common_ptr>(&info));
    // Volatile because it changes between setjmp and a possible longjmp; without it, its value in
    // the error branch would be indeterminate and free could get a wrong pointer.
    unsigned char* volatile rgb = nullptr;
    if (setjmp(error.mJump) != 0) {
        jpeg_destroy_decompress(&info);
        free(rgb);
        snprintf(message, messageSize, "%s", error.mMessage);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Must follow jpeg_read_header, which sets the default output colours. Grey files then also
    // come out with three bytes per pixel, as the row size below assumes.
    info.out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(&info);
    // Only the header has been read so far, so an oversized image costs neither the pixel buffer
    // nor any decoding.
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > limit || info.output_height > limit ||
        !OZImageDecoder::FitsDecodedBytes(info.output_width, info.output_height, 3)) {
        *width = info.output_width;
        *height = info.output_height;
        *sizeRefused = true;
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_start_decompress(&info);
    const size_t rowBytes = static_cast<size_t>(info.output_width) * 3;
    rgb = static_cast<unsigned char*>(malloc(rowBytes * info.output_height));
    if (rgb == nullptr || info.output_components != 3) {
        snprintf(message, messageSize, "cannot hold its pixels");
        jpeg_destroy_decompress(&info);
        free(rgb);
        return nullptr;
    }
    while (info.output_scanline < info.output_height) {
        // The library advances output_scanline itself, so each pass writes to the next row of the
        // buffer.
        JSAMPROW row = rgb + rowBytes * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Tested after jpeg_finish_decompress because reading the end of the data can still raise
    // warnings. A truncated file would otherwise pass with made-up pixels in its missing part.
    if (error.mWarnings > 0) {
        snprintf(message, messageSize, "corrupt data (%s)", error.mMessage);
        free(rgb);
        return nullptr;
    }
    *width = info.output_width;
    *height = info.output_height;
    return rgb;
}

// Compresses into an open file; false on any library error (a failed write included).
bool CompressRGB(FILE* file, unsigned width, unsigned height, const unsigned char* rgb, char* message,
                 size_t messageSize)
{
    jpeg_compress_struct info;
    OZJPEGError error;
    InstallErrorManager(error, reinterpret_cast<j_common_ptr>(&info));
    // The file is left open on failure too; closing it is the caller's job.
    if (setjmp(error.mJump) != 0) {
        jpeg_destroy_compress(&info);
        snprintf(message, messageSize, "%s", error.mMessage);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Needs in_color_space to be set already, as the defaults are derived from it.
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        // The library's row type is not const, but compression only reads the rows.
        JSAMPROW row = const_cast<unsigned char*>(rgb + rowBytes * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

OZJPEGImageDecoder::OZJPEGImageDecoder()
    : OZImageDecoder(new OZJPEGDecodeInfo(), gPlatformSettings.mCachesFolder.empty()
                                                 ? OZString()
                                                 : gPlatformSettings.mCachesFolder + "JPEGPixelData/")
{
}

unsigned char* OZJPEGImageDecoder::DecodeMemory(const unsigned char* bytes, size_t size, const OZString& name,
                                                unsigned* width, unsigned* height, int* format, unsigned hash) const
{
    unsigned w = 0;
    unsigned h = 0;
    // The extra 64 characters leave room for the words DecodeRGB puts around a library message of
    // full length.
    char message[JMSG_LENGTH_MAX + 64];
    unsigned char* rgb = nullptr;
    bool sizeRefused = false;
    if (bytes != nullptr && size > 0) {
        rgb = DecodeRGB(bytes, size, &w, &h, GetMaxTextureSide(), &sizeRefused, message, sizeof(message));
    } else {
        snprintf(message, sizeof(message), "the file is empty");
    }
    if (sizeRefused) {
        // The header's size, refused before decoding; the check says why.
        CheckImageSize(name, w, h, 3);
        return nullptr;
    }
    if (rgb == nullptr) {
        OZLogError("Cannot decode the JPEG image %s: %s", name.c_str(), message);
        return nullptr;
    }
    const OZTextureFormat chosen = mpDecodeInfo->ChooseFormat(OZImageSourceKind::Grey, w, h, hash);
    // Flipping before the conversion lets one call on 3-byte rows serve both output formats.
    if (mpDecodeInfo->FlipsRows()) {
        FlipRows(rgb, static_cast<size_t>(w) * 3, h);
    }
    unsigned char* pixels = nullptr;
    if (chosen == OZTextureFormat::RGB888) {
        // The RGB buffer itself becomes the result here; the other branches must free it.
        pixels = rgb;
    } else if (chosen == OZTextureFormat::RGB565) {
        const size_t count = static_cast<size_t>(w) * h;
        pixels = static_cast<unsigned char*>(malloc(count * 2));
        if (pixels != nullptr) {
            const unsigned char* in = rgb;
            for (size_t i = 0; i < count; ++i, in += 3) {
                // Keeps the top 5, 6 and 5 bits: (255, 128, 0) becomes 31, 32 and 0, packed as
                // 0xFC00. The word is stored in the machine's byte order.
                const uint16_t word = static_cast<uint16_t>((in[0] >> 3) << 11 | (in[1] >> 2) << 5 | (in[2] >> 3));
                memcpy(pixels + i * 2, &word, 2);
            }
        }
        free(rgb);
    } else {
        // A format other than these two leaves `pixels` null and ends in the error below.
        free(rgb);
    }
    if (pixels == nullptr) {
        OZLogError("Cannot convert the JPEG image %s to texture format %d", name.c_str(), static_cast<int>(chosen));
        return nullptr;
    }
    *width = w;
    *height = h;
    *format = chosen;
    return pixels;
}

bool OZWriteJPEGFile(const OZString& path, unsigned width, unsigned height, const unsigned char* rgb)
{
    if (width == 0 || height == 0 || rgb == nullptr) {
        OZLogError("Cannot write the JPEG file %s: no pixels", path.c_str());
        return false;
    }
    OZString temp = path + ".XXXXXX";
    const int fd = mkstemp(&temp[0]);
    // Once fdopen succeeds, fclose also closes the descriptor; if it fails, the descriptor and the
    // temporary file must be cleaned up by hand.
    FILE* file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        if (fd >= 0) {
            close(fd);
            unlink(temp.c_str());
        }
        OZLogError("Cannot write the JPEG file %s: %s", path.c_str(), strerror(errno));
        return false;
    }
    char message[JMSG_LENGTH_MAX];
    message[0] = '\0';
    bool ok = CompressRGB(file, width, height, rgb, message, sizeof(message));
    // fflush and fclose stand first in their expressions so that they run even after a failed
    // compression. The file is closed before the rename, so only complete data takes the final
    // name.
    ok = (fflush(file) == 0) && !ferror(file) && ok;
    ok = (fclose(file) == 0) && ok;
    if (ok) {
        ok = rename(temp.c_str(), path.c_str()) == 0;
        if (!ok) {
            snprintf(message, sizeof(message), "%s", strerror(errno));
        }
    } else if (message[0] == '\0') {
        // A failure in fflush or fclose leaves no library message, so a general one is supplied.
        snprintf(message, sizeof(message), "write failed");
    }
    if (!ok) {
        unlink(temp.c_str());
        OZLogError("Cannot write the JPEG file %s: %s", path.c_str(), message);
    }
    return ok;
}
