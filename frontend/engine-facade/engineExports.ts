// The raw operations of the engine module. Every argument and answer is a 32-bit integer;
// pointers are byte offsets into `memory`. Only the facade touches these.
export interface EngineExports {
  memory: WebAssembly.Memory;
  tw_op_alloc(size: number): number;
  tw_op_free(pointer: number, size: number): void;
  tw_op_v(out: number): number;
  tw_op_g(rgba: number, rgbaLength: number, width: number, height: number, out: number): number;
  tw_op_p(gray: number, grayLength: number, width: number, height: number): number;
  tw_op_d(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    sensitivityBits: number,
    polarity: number,
    method: number,
    out: number,
    outCapacity: number,
  ): number;
  tw_op_q(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    rois: number,
    roisLength: number,
    settings: number,
    settingsLength: number,
    polarity: number,
    out: number,
    outCapacity: number,
  ): number;
  tw_op_a(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    out: number,
    outCapacity: number,
  ): number;
  /** The rolling-ball surface, 4 × width × height bytes of binary32 (engine/rolling_ball/SURFACE.md). */
  tw_op_s(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    radius: number,
    polarity: number,
    out: number,
    outCapacity: number,
  ): number;
  /** tw_op_q reading the rolling-ball surface from a block of tw_op_s. */
  tw_op_qs(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    rois: number,
    roisLength: number,
    settings: number,
    settingsLength: number,
    polarity: number,
    surface: number,
    surfaceLength: number,
    out: number,
    outCapacity: number,
  ): number;

  // The 16-bit operations: the 8-bit operation's arguments with the image's ceiling after
  // height; gray is width × height little-endian 16-bit values (engine/ABI.md, 16-bit gray images).
  tw_op_p16(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    ceiling: number,
  ): number;
  tw_op_d16(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    ceiling: number,
    sensitivityBits: number,
    polarity: number,
    method: number,
    out: number,
    outCapacity: number,
  ): number;
  tw_op_q16(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    ceiling: number,
    rois: number,
    roisLength: number,
    settings: number,
    settingsLength: number,
    polarity: number,
    out: number,
    outCapacity: number,
  ): number;
  tw_op_a16(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    ceiling: number,
    out: number,
    outCapacity: number,
  ): number;
  tw_op_s16(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    ceiling: number,
    radius: number,
    polarity: number,
    out: number,
    outCapacity: number,
  ): number;
  tw_op_qs16(
    gray: number,
    grayLength: number,
    width: number,
    height: number,
    ceiling: number,
    rois: number,
    roisLength: number,
    settings: number,
    settingsLength: number,
    polarity: number,
    surface: number,
    surfaceLength: number,
    out: number,
    outCapacity: number,
  ): number;
}
