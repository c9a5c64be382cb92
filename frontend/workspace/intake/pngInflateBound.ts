// The PNG decoder we use inflates a file's image data and its colour profile into buffers that
// grow as long as the data goes on, so a few megabytes of deflate stream could ask the file
// worker for gigabytes. Before it runs, the compressed data is inflated here once, counted and
// thrown away, and a file whose data expands beyond what its header allows is refused.
import { Unzlib } from "fflate";

const IHDR = 0x49484452;
const IDAT = 0x49444154;
const ICCP = 0x69434350;

/** An ICC profile larger than this is no colour profile. */
const PROFILE_LIMIT = 16 * 1024 * 1024;

/**
 * Compressed data is fed in slices this long: the inflater emits what one push expands to at
 * once, and deflate expands at most about 1032 times, so a slice costs at most some 16 MB.
 */
const SLICE = 16 * 1024;

/** Samples a pixel has, by PNG colour type. */
const CHANNELS: Record<number, number> = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

/** Adam7's passes: first column and row, and the steps between them. */
const ADAM7 = [
  [0, 0, 8, 8],
  [4, 0, 8, 8],
  [0, 4, 4, 8],
  [2, 0, 4, 4],
  [0, 2, 2, 4],
  [1, 0, 2, 2],
  [0, 1, 1, 2],
] as const;

/** The inflated size of a PNG's image data: each row's filter byte and its packed samples. */
export function pngImageDataBytes(
  width: number,
  height: number,
  bitDepth: number,
  colorType: number,
  interlaced: boolean,
): number {
  const bitsPerPixel = (CHANNELS[colorType] ?? 4) * bitDepth;
  const passBytes = (w: number, h: number) =>
    w === 0 || h === 0 ? 0 : h * (1 + Math.ceil((w * bitsPerPixel) / 8));
  if (!interlaced) return passBytes(width, height);
  return ADAM7.reduce(
    (sum, [x0, y0, dx, dy]) =>
      sum + passBytes(Math.ceil((width - x0) / dx), Math.ceil((height - y0) / dy)),
    0,
  );
}

/**
 * Throws when the image data or the colour profile of a structurally sound PNG inflates beyond
 * what its header allows (the image data) or beyond a profile's size.
 */
export function refuseInflationBeyondHeader(bytes: Uint8Array): void {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (bytes.length < 33 || view.getUint32(12) !== IHDR) throw new Error("not a PNG image");
  const limit = pngImageDataBytes(
    view.getUint32(16),
    view.getUint32(20),
    bytes[24]!,
    bytes[25]!,
    bytes[28] === 1,
  );
  const image = counted(limit, "the image data inflates beyond the size the header declares");
  let at = 8;
  while (at + 12 <= bytes.length) {
    const length = view.getUint32(at);
    const type = view.getUint32(at + 4);
    const data = bytes.subarray(at + 8, Math.min(at + 8 + length, bytes.length));
    if (type === IDAT) pushInSlices(image, data, false);
    if (type === ICCP) {
      // A name of up to 79 bytes ended by a zero, the compression method, then the stream.
      const nameEnd = data.indexOf(0);
      if (nameEnd >= 0 && nameEnd + 2 <= data.length) {
        const profile = counted(PROFILE_LIMIT, "the colour profile inflates beyond any profile");
        pushInSlices(profile, data.subarray(nameEnd + 2), true);
      }
    }
    at += 12 + length;
  }
}

function pushInSlices(stream: Unzlib, data: Uint8Array, final: boolean): void {
  for (let at = 0; at < data.length; at += SLICE)
    stream.push(data.subarray(at, at + SLICE), final && at + SLICE >= data.length);
  if (data.length === 0 && final) stream.push(data, true);
}

/** A zlib stream that throws once it has inflated more than `limit` bytes. */
function counted(limit: number, complaint: string): Unzlib {
  let total = 0;
  return new Unzlib((chunk) => {
    total += chunk.length;
    if (total > limit) throw new Error(complaint);
  });
}
