#pragma once
// The exported operations, declared for native tests and tools that call them directly.
#include <stdint.h>

extern "C" {
uint32_t tw_op_alloc(int32_t size);
void tw_op_free(uint32_t pointer, int32_t size);
uint32_t tw_op_live_bytes();
uint32_t tw_op_v(uint32_t out);
uint32_t tw_op_g(uint32_t rgba, uint32_t rgba_length, uint32_t width, uint32_t height,
                 uint32_t out);
uint32_t tw_op_p(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height);
uint32_t tw_op_d(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t sensitivity_bits, uint32_t polarity, uint32_t method, uint32_t out,
                 uint32_t out_capacity);
uint32_t tw_op_q(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t rois, uint32_t rois_length, uint32_t settings, uint32_t settings_length,
                 uint32_t polarity, uint32_t out, uint32_t out_capacity);
uint32_t tw_op_t(uint32_t gray, uint32_t gray_length, uint32_t method);
uint32_t tw_op_m(uint32_t mask, uint32_t mask_length, uint32_t width, uint32_t height,
                 uint32_t out);
uint32_t tw_op_r(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t radius, uint32_t out);
uint32_t tw_op_a(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height, uint32_t out,
                 uint32_t out_capacity);
uint32_t tw_op_s(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                 uint32_t radius, uint32_t polarity, uint32_t out, uint32_t out_capacity);
uint32_t tw_op_qs(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                  uint32_t rois, uint32_t rois_length, uint32_t settings, uint32_t settings_length,
                  uint32_t polarity, uint32_t surface, uint32_t surface_length, uint32_t out,
                  uint32_t out_capacity);

// 16-bit gray images: the 8-bit operation with the ceiling after height.
uint32_t tw_op_p16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling);
uint32_t tw_op_d16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t sensitivity_bits, uint32_t polarity, uint32_t method,
                   uint32_t out, uint32_t out_capacity);
uint32_t tw_op_q16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t rois, uint32_t rois_length, uint32_t settings,
                   uint32_t settings_length, uint32_t polarity, uint32_t out,
                   uint32_t out_capacity);
uint32_t tw_op_s16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t radius, uint32_t polarity, uint32_t out,
                   uint32_t out_capacity);
uint32_t tw_op_qs16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                    uint32_t ceiling, uint32_t rois, uint32_t rois_length, uint32_t settings,
                    uint32_t settings_length, uint32_t polarity, uint32_t surface,
                    uint32_t surface_length, uint32_t out, uint32_t out_capacity);
uint32_t tw_op_a16(uint32_t gray, uint32_t gray_length, uint32_t width, uint32_t height,
                   uint32_t ceiling, uint32_t out, uint32_t out_capacity);
}
