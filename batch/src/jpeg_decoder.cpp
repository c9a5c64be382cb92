#include "jpeg_decoder.h"

#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <string>
#include <vector>

#include "decode_error.h"
#include "exif_orientation.h"

namespace quorvel::batch {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;  // first, so that the library's pointer is also ours
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  // The first warning. libjpeg warns of damaged data (a bad Huffman code, scan data that ends
  // early) and carries on with made-up pixels; measured, those give wrong numbers without a
  // word, so a warning fails the file.
  char warning[JMSG_LENGTH_MAX];
};

void on_error(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  errors->base.format_message(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Level -1 is a warning; the others are trace messages, of no interest here.
void on_message(j_common_ptr info, int level) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  if (level < 0 && errors->warning[0] == '\0') errors->base.format_message(info, errors->warning);
}

constexpr int kExifMarker = JPEG_APP0 + 1;

// The APP1 segment that carries EXIF data, if the file has one.
std::vector<uint8_t> exif_segment(const jpeg_decompress_struct& info) {
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    if (m->marker == kExifMarker && m->data_length >= 6 &&
        std::memcmp(m->data, "Exif\0\0", 6) == 0) {
      return {m->data + 6, m->data + m->data_length};
    }
  }
  return {};
}

// Adobe CMYK files store every ink inverted; the web views take R = C × K / 255 (and G, B
// alike), truncated.
void cmyk_row_to_rgba(const uint8_t* cmyk, uint8_t* rgba, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x, cmyk += 4, rgba += 4) {
    const unsigned k = cmyk[3];
    rgba[0] = static_cast<uint8_t>(cmyk[0] * k / 255);
    rgba[1] = static_cast<uint8_t>(cmyk[1] * k / 255);
    rgba[2] = static_cast<uint8_t>(cmyk[2] * k / 255);
    rgba[3] = 255;
  }
}

struct Decoder {
  jpeg_decompress_struct info;
  ErrorManager errors;

  explicit Decoder(std::span<const uint8_t> bytes) {
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = on_error;
    errors.base.emit_message = on_message;
    errors.message[0] = '\0';
    errors.warning[0] = '\0';
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  }
  ~Decoder() { jpeg_destroy_decompress(&info); }
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;
};

// The luma plane of a YCbCr file whose chroma planes hold the neutral 128 in every sample:
// then the web views' conversion gives R = G = B = luma in every pixel, and upsampling a
// constant plane changes nothing. (A scanned blot saved as a colour JPEG is such a file.) The
// planes come straight from the inverse transform, before any upsampling or colour conversion.
// Answers false, with the image unset, for every other file. Errors long-jump back here;
// nothing with a destructor is created in between.
bool read_flat_chroma_luma(Decoder& decoder, DecodedImage& image, std::vector<uint8_t>& exif,
                           std::vector<uint8_t>& plane_rows, std::vector<JSAMPROW>& row_pointers) {
  jpeg_decompress_struct& info = decoder.info;
  if (setjmp(decoder.errors.jump)) return false;
  jpeg_save_markers(&info, kExifMarker, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  if (info.jpeg_color_space != JCS_YCbCr || info.num_components != 3) return false;
  // The luma must not need upsampling itself, so that taking it alone changes nothing.
  const jpeg_component_info* components = info.comp_info;
  if (components[0].h_samp_factor != info.max_h_samp_factor ||
      components[0].v_samp_factor != info.max_v_samp_factor) {
    return false;
  }
  exif = exif_segment(info);
  info.raw_data_out = TRUE;
  jpeg_start_decompress(&info);
  // One band of max_v_samp_factor block rows: each component's rows, each row whole blocks wide.
  const int band_rows = info.max_v_samp_factor * DCTSIZE;
  size_t row_count = 0, byte_count = 0;
  for (int c = 0; c < 3; ++c) {
    row_count += static_cast<size_t>(components[c].v_samp_factor) * DCTSIZE;
    byte_count += static_cast<size_t>(components[c].v_samp_factor) * DCTSIZE *
                  components[c].width_in_blocks * DCTSIZE;
  }
  plane_rows.resize(byte_count);
  row_pointers.resize(row_count);
  JSAMPARRAY planes[3];
  size_t next_row = 0, next_byte = 0;
  for (int c = 0; c < 3; ++c) {
    planes[c] = &row_pointers[next_row];
    const size_t width = static_cast<size_t>(components[c].width_in_blocks) * DCTSIZE;
    for (int r = 0; r < components[c].v_samp_factor * DCTSIZE; ++r) {
      row_pointers[next_row++] = &plane_rows[next_byte];
      next_byte += width;
    }
  }
  image.width = info.output_width;
  image.height = info.output_height;
  image.gray = true;
  image.pixels.resize(uint64_t{image.width} * image.height);
  for (JDIMENSION band = 0; info.output_scanline < info.output_height; ++band) {
    jpeg_read_raw_data(&info, planes, static_cast<JDIMENSION>(band_rows));
    for (int c = 1; c < 3; ++c) {
      const jpeg_component_info& chroma = components[c];
      const JDIMENSION first = band * chroma.v_samp_factor * DCTSIZE;
      for (int r = 0; r < chroma.v_samp_factor * DCTSIZE && first + r < chroma.downsampled_height;
           ++r) {
        const JSAMPLE* row = planes[c][r];
        for (JDIMENSION x = 0; x < chroma.downsampled_width; ++x) {
          if (row[x] != CENTERJSAMPLE) return false;
        }
      }
    }
    const JDIMENSION first = band * band_rows;
    for (int r = 0; r < band_rows && first + r < image.height; ++r) {
      std::memcpy(&image.pixels[uint64_t{first + r} * image.width], planes[0][r], image.width);
    }
  }
  jpeg_finish_decompress(&info);
  return true;
}

// Errors long-jump back here; nothing with a destructor is created in between.
bool read_pixels(Decoder& decoder, DecodedImage& image, std::vector<uint8_t>& exif,
                 std::vector<uint8_t>& cmyk_row) {
  jpeg_decompress_struct& info = decoder.info;
  if (setjmp(decoder.errors.jump)) return false;
  jpeg_save_markers(&info, kExifMarker, 0xFFFF);
  jpeg_read_header(&info, TRUE);
  exif = exif_segment(info);
  const bool gray = info.num_components == 1;
  const bool cmyk =
      !gray && (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK);
  info.out_color_space = gray ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  image.width = info.output_width;
  image.height = info.output_height;
  image.gray = gray;
  const uint64_t row_bytes = uint64_t{image.width} * image.channels();
  image.pixels.resize(row_bytes * image.height);
  if (cmyk) cmyk_row.resize(uint64_t{image.width} * 4);
  while (info.output_scanline < info.output_height) {
    uint8_t* row = image.pixels.data() + row_bytes * info.output_scanline;
    JSAMPROW target = cmyk ? cmyk_row.data() : row;
    jpeg_read_scanlines(&info, &target, 1);
    if (cmyk) cmyk_row_to_rgba(cmyk_row.data(), row, image.width);
  }
  jpeg_finish_decompress(&info);
  return true;
}

void throw_if_warned(const Decoder& decoder) {
  if (decoder.errors.warning[0] != '\0')
    throw DecodeError(std::string("the JPEG file is damaged: ") + decoder.errors.warning);
}

}  // namespace

DecodedImage decode_jpeg(std::span<const uint8_t> bytes, bool allow_gray) {
  DecodedImage image;
  std::vector<uint8_t> exif;
  bool decoded = false;
  if (allow_gray) {
    Decoder planes(bytes);
    std::vector<uint8_t> plane_rows;
    std::vector<JSAMPROW> row_pointers;
    decoded = read_flat_chroma_luma(planes, image, exif, plane_rows, row_pointers);
    throw_if_warned(planes);
  }
  if (!decoded) {
    Decoder decoder(bytes);
    std::vector<uint8_t> cmyk_row;
    image = DecodedImage{};
    if (!read_pixels(decoder, image, exif, cmyk_row)) {
      throw DecodeError(std::string("the JPEG file cannot be decoded: ") + decoder.errors.message);
    }
    throw_if_warned(decoder);
  }
  if (!allow_gray && image.gray) image = expanded_to_rgba(image);
  return apply_orientation(std::move(image), exif_orientation(exif));
}

}  // namespace quorvel::batch
