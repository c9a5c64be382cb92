#include "png_encoder.h"

#include <png.h>

#include <cstring>
#include <vector>

#include "partial_file.h"

namespace quorvel::batch {
namespace {

struct WriteState {
  PartialFile* file;
  char message[256] = "";
};

void write_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
  // The long jump of png_error must not leave a catch block: the reason is taken first.
  int error = 0;
  try {
    state->file->write(data, length);
  } catch (const PartialFileError& failure) {
    error = failure.error;
  }
  if (error != 0) png_error(png, std::strerror(error));
}

void flush_nothing(png_structp) {}

void on_error(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  std::strncpy(state->message, message, sizeof state->message - 1);
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// libpng reports errors by a long jump back into this function; nothing with a destructor is
// created between the jump's setting and its target.
bool encode(const DecodedImage& image, std::vector<png_bytep>& rows, WriteState& state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &state, write_bytes, flush_nothing);
  // Figures are looked at, not archived: fast compression keeps a batch of large plates quick.
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void write_png(const std::string& path, const DecodedImage& decoded) {
  const DecodedImage image = expanded_to_rgba(decoded);
  std::vector<png_bytep> rows(image.height);
  for (uint32_t y = 0; y < image.height; ++y) {
    rows[y] = const_cast<png_bytep>(image.pixels.data() + uint64_t{y} * image.width * 4);
  }
  try {
    PartialFile file(path);
    WriteState state{&file};
    if (!encode(image, rows, state)) throw EncodeError(state.message);
    // Figures can be drawn again: not worth a wait for the disk.
    file.commit(false);
  } catch (const PartialFileError& error) {
    throw EncodeError(error.what());
  }
}

}  // namespace quorvel::batch
