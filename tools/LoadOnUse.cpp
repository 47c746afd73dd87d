// SPDX-FileCopyrightText: 2026 The Mirelu developers
// SPDX-License-Identifier: GPL-3.0-or-later
// libpng, zlib and libimagequant for the composer, loaded when they are first called.
//
// Most lists hold only BMP pictures without a colour limit, and most runs write only
// the BMP result: they call neither library. Linked as usual, both (with zlib, the
// maths library and the OpenMP runtime behind them) were mapped and relocated at
// every start, a quarter of the CPU time of a one-picture run. Here the composer
// defines the functions the core calls itself; the first call of each opens the
// library by its soname and looks the function up, and every call goes on to it.
// The linker, told to keep only the libraries a program needs (--as-needed), then
// leaves both out of the composer's start (tools/CMakeLists.txt, which also gives
// the sonames). A function the core starts to call that is missing here is linked
// from the library as usual, which then loads at start again: the test
// `composer_start` fails.
#include <dlfcn.h>
#include <libimagequant.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>

#include "tools/Composer.h"

namespace {

// A library opened on first use; a program that cannot open it, or that does not
// find a function in it, says so and stops.
class TLibrary {
 public:
  explicit TLibrary(const char* Soname) : FSoname(Soname) {}

  void* Function(const char* Name) {
    if (FHandle == nullptr) FHandle = dlopen(FSoname, RTLD_LAZY | RTLD_LOCAL);
    void* function = FHandle != nullptr ? dlsym(FHandle, Name) : nullptr;
    if (function == nullptr) {
      std::fprintf(stderr, "%s: %s\n", kProgram, dlerror());
      std::exit(kExitFailed);
    }
    return function;
  }

 private:
  const char* FSoname;
  void* FHandle = nullptr;
};

TLibrary& Png() {
  static TLibrary library(MIRELU_PNG_SONAME);
  return library;
}

TLibrary& Zlib() {
  static TLibrary library(MIRELU_ZLIB_SONAME);
  return library;
}

TLibrary& Imagequant() {
  static TLibrary library(MIRELU_IMAGEQUANT_SONAME);
  return library;
}

// The function Name of Library, as the type of its declaration F; looked up once.
template <typename F>
F Real(TLibrary& Library, const char* Name) {
  return reinterpret_cast<F>(Library.Function(Name));
}

}  // namespace

// Each definition has the parameters of the header's declaration (a difference
// does not compile) and hands them on.
#define MIRELU_FORWARD(LIBRARY, RESULT, NAME, PARAMETERS, ARGUMENTS)                 \
  extern "C" RESULT NAME PARAMETERS {                                              \
    static const auto real = Real<decltype(&NAME)>(LIBRARY(), #NAME);              \
    return real ARGUMENTS;                                                         \
  }
// The same for the functions that never return (they jump back to the caller's
// setjmp).
#define MIRELU_FORWARD_NORETURN(LIBRARY, NAME, PARAMETERS, ARGUMENTS)                \
  extern "C" void NAME PARAMETERS {                                                \
    static const auto real = Real<decltype(&NAME)>(LIBRARY(), #NAME);              \
    real ARGUMENTS;                                                                \
    std::abort();                                                                  \
  }

// ---------------------------------------------------------------- libpng

MIRELU_FORWARD(Png, png_structp, png_create_read_struct,
               (png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr warn_fn),
               (user_png_ver, error_ptr, error_fn, warn_fn))
MIRELU_FORWARD(Png, png_structp, png_create_write_struct,
               (png_const_charp user_png_ver, png_voidp error_ptr, png_error_ptr error_fn, png_error_ptr warn_fn),
               (user_png_ver, error_ptr, error_fn, warn_fn))
MIRELU_FORWARD(Png, png_infop, png_create_info_struct, (png_const_structrp png_ptr), (png_ptr))
MIRELU_FORWARD(Png, void, png_destroy_read_struct,
               (png_structpp png_ptr_ptr, png_infopp info_ptr_ptr, png_infopp end_info_ptr_ptr),
               (png_ptr_ptr, info_ptr_ptr, end_info_ptr_ptr))
MIRELU_FORWARD(Png, void, png_destroy_write_struct, (png_structpp png_ptr_ptr, png_infopp info_ptr_ptr),
               (png_ptr_ptr, info_ptr_ptr))
MIRELU_FORWARD_NORETURN(Png, png_error, (png_const_structrp png_ptr, png_const_charp error_message),
                        (png_ptr, error_message))
MIRELU_FORWARD_NORETURN(Png, png_longjmp, (png_const_structrp png_ptr, int val), (png_ptr, val))
MIRELU_FORWARD(Png, jmp_buf*, png_set_longjmp_fn,
               (png_structrp png_ptr, png_longjmp_ptr longjmp_fn, size_t jmp_buf_size),
               (png_ptr, longjmp_fn, jmp_buf_size))
MIRELU_FORWARD(Png, png_voidp, png_get_io_ptr, (png_const_structrp png_ptr), (png_ptr))
MIRELU_FORWARD(Png, void, png_set_read_fn, (png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr read_data_fn),
               (png_ptr, io_ptr, read_data_fn))
MIRELU_FORWARD(Png, void, png_set_write_fn,
               (png_structrp png_ptr, png_voidp io_ptr, png_rw_ptr write_data_fn, png_flush_ptr output_flush_fn),
               (png_ptr, io_ptr, write_data_fn, output_flush_fn))
MIRELU_FORWARD(Png, void, png_read_info, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
MIRELU_FORWARD(Png, void, png_read_update_info, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
MIRELU_FORWARD(Png, void, png_read_row, (png_structrp png_ptr, png_bytep row, png_bytep display_row),
               (png_ptr, row, display_row))
MIRELU_FORWARD(Png, png_uint_32, png_get_image_width, (png_const_structrp png_ptr, png_const_inforp info_ptr),
               (png_ptr, info_ptr))
MIRELU_FORWARD(Png, png_uint_32, png_get_image_height, (png_const_structrp png_ptr, png_const_inforp info_ptr),
               (png_ptr, info_ptr))
MIRELU_FORWARD(Png, png_byte, png_get_bit_depth, (png_const_structrp png_ptr, png_const_inforp info_ptr),
               (png_ptr, info_ptr))
MIRELU_FORWARD(Png, png_byte, png_get_color_type, (png_const_structrp png_ptr, png_const_inforp info_ptr),
               (png_ptr, info_ptr))
MIRELU_FORWARD(Png, png_uint_32, png_get_PLTE,
               (png_const_structrp png_ptr, png_inforp info_ptr, png_colorp* palette, int* num_palette),
               (png_ptr, info_ptr, palette, num_palette))
MIRELU_FORWARD(Png, png_uint_32, png_get_tRNS,
               (png_const_structrp png_ptr, png_inforp info_ptr, png_bytep* trans_alpha, int* num_trans,
                png_color_16p* trans_color),
               (png_ptr, info_ptr, trans_alpha, num_trans, trans_color))
MIRELU_FORWARD(Png, int, png_set_interlace_handling, (png_structrp png_ptr), (png_ptr))
MIRELU_FORWARD(Png, void, png_set_packing, (png_structrp png_ptr), (png_ptr))
MIRELU_FORWARD(Png, void, png_set_filter, (png_structrp png_ptr, int method, int filters), (png_ptr, method, filters))
MIRELU_FORWARD(Png, void, png_set_IHDR,
               (png_const_structrp png_ptr, png_inforp info_ptr, png_uint_32 width, png_uint_32 height, int bit_depth,
                int color_type, int interlace_method, int compression_method, int filter_method),
               (png_ptr, info_ptr, width, height, bit_depth, color_type, interlace_method, compression_method,
                filter_method))
MIRELU_FORWARD(Png, void, png_set_PLTE,
               (png_structrp png_ptr, png_inforp info_ptr, png_const_colorp palette, int num_palette),
               (png_ptr, info_ptr, palette, num_palette))
MIRELU_FORWARD(Png, void, png_write_info, (png_structrp png_ptr, png_const_inforp info_ptr), (png_ptr, info_ptr))
MIRELU_FORWARD(Png, void, png_write_row, (png_structrp png_ptr, png_const_bytep row), (png_ptr, row))
MIRELU_FORWARD(Png, void, png_write_end, (png_structrp png_ptr, png_inforp info_ptr), (png_ptr, info_ptr))
MIRELU_FORWARD(Png, int, png_image_begin_read_from_memory, (png_imagep image, png_const_voidp memory, size_t size),
               (image, memory, size))
MIRELU_FORWARD(Png, int, png_image_finish_read,
               (png_imagep image, png_const_colorp background, void* buffer, png_int_32 row_stride, void* colormap),
               (image, background, buffer, row_stride, colormap))
MIRELU_FORWARD(Png, void, png_image_free, (png_imagep image), (image))
MIRELU_FORWARD(Png, void, png_set_keep_unknown_chunks,
               (png_structrp png_ptr, int keep, png_const_bytep chunk_list, int num_chunks),
               (png_ptr, keep, chunk_list, num_chunks))
MIRELU_FORWARD(Png, void, png_set_chunk_malloc_max, (png_structrp png_ptr, png_alloc_size_t user_chunk_cache_max),
               (png_ptr, user_chunk_cache_max))
MIRELU_FORWARD(Png, void, png_set_chunk_cache_max, (png_structrp png_ptr, png_uint_32 user_chunk_cache_max),
               (png_ptr, user_chunk_cache_max))

// ---------------------------------------------------------------- zlib

MIRELU_FORWARD(Zlib, int, inflateInit_, (z_streamp strm, const char* version, int stream_size),
               (strm, version, stream_size))
MIRELU_FORWARD(Zlib, int, inflate, (z_streamp strm, int flush), (strm, flush))
MIRELU_FORWARD(Zlib, int, inflateEnd, (z_streamp strm), (strm))
MIRELU_FORWARD(Zlib, uLong, crc32, (uLong crc, const Bytef* buf, uInt len), (crc, buf, len))

// ---------------------------------------------------------------- libimagequant

MIRELU_FORWARD(Imagequant, liq_attr*, liq_attr_create, (void), ())
MIRELU_FORWARD(Imagequant, void, liq_attr_destroy, (liq_attr * attr), (attr))
MIRELU_FORWARD(Imagequant, liq_error, liq_set_max_colors, (liq_attr * attr, int colors), (attr, colors))
MIRELU_FORWARD(Imagequant, liq_histogram*, liq_histogram_create, (const liq_attr* attr), (attr))
MIRELU_FORWARD(Imagequant, liq_error, liq_histogram_add_colors,
               (liq_histogram * hist, const liq_attr* attr, const liq_histogram_entry entries[], int num_entries,
                double gamma),
               (hist, attr, entries, num_entries, gamma))
MIRELU_FORWARD(Imagequant, liq_error, liq_histogram_quantize,
               (liq_histogram* const input_hist, liq_attr* const options, liq_result** result_output),
               (input_hist, options, result_output))
MIRELU_FORWARD(Imagequant, void, liq_histogram_destroy, (liq_histogram * hist), (hist))
MIRELU_FORWARD(Imagequant, liq_image*, liq_image_create_rgba,
               (const liq_attr* attr, const void* bitmap, int width, int height, double gamma),
               (attr, bitmap, width, height, gamma))
MIRELU_FORWARD(Imagequant, void, liq_image_destroy, (liq_image * img), (img))
MIRELU_FORWARD(Imagequant, liq_error, liq_set_dithering_level, (liq_result * res, float dither_level),
               (res, dither_level))
MIRELU_FORWARD(Imagequant, liq_error, liq_write_remapped_image,
               (liq_result * result, liq_image* input_image, void* buffer, size_t buffer_size),
               (result, input_image, buffer, buffer_size))
MIRELU_FORWARD(Imagequant, const liq_palette*, liq_get_palette, (liq_result * result), (result))
MIRELU_FORWARD(Imagequant, void, liq_result_destroy, (liq_result * result), (result))
