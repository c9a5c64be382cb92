// Raw-scan test files: the pixel patterns of the TIFF files in testdata/raw-scans (made by
// make_fixtures.py there), and small files written here, for headers no writer would make.
import { readFileSync } from "node:fs";
import { crc32 } from "node:zlib";
import { encode as encodePng } from "fast-png";

export const FIXTURE_WIDTH = 37;
export const FIXTURE_HEIGHT = 23;

export function fixtureFile(name: string): Uint8Array {
  return new Uint8Array(
    readFileSync(new URL(`../../../testdata/raw-scans/${name}`, import.meta.url)),
  );
}

export const gray16At = (x: number, y: number, page = 0) =>
  (x * 1741 + y * 2903 + 17 + page * 100) % 65536;

export const rgb16At = (x: number, y: number): [number, number, number] => [
  (x * 1741 + y * 2903) % 65536,
  (x * 911 + y * 313 + 5000) % 65536,
  (x * 3001 + y * 77 + 60000) % 65536,
];

export const gray8At = (x: number, y: number) => (x * 7 + y * 13) % 256;

/** The values of a pattern over an image, row by row. */
export function patternValues(
  at: (x: number, y: number) => number,
  width = FIXTURE_WIDTH,
  height = FIXTURE_HEIGHT,
): number[] {
  const values: number[] = [];
  for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) values.push(at(x, y));
  return values;
}

export type TiffField = [tag: number, type: 3 | 4, values: number[]];

/**
 * A little-endian TIFF of one directory holding exactly `fields`, with `data` after it (its
 * offset is `TIFF_DATA_AT` for a directory of `fields.length` entries, see `tiffDataAt`).
 * `next` is the offset of the next directory.
 */
export function tiffFile(fields: TiffField[], data = new Uint8Array(0), next = 0): Uint8Array {
  const arraysAt = 8 + 2 + 12 * fields.length + 4;
  const arrays: number[] = [];
  const head = new Uint8Array(arraysAt);
  const view = new DataView(head.buffer);
  head.set([0x49, 0x49, 42, 0]);
  view.setUint32(4, 8, true);
  view.setUint16(8, fields.length, true);
  const arrayBytes = fields.reduce((n, [, type, values]) => {
    const size = values.length * (type === 3 ? 2 : 4);
    return size > 4 ? n + size : n;
  }, 0);
  const dataAt = arraysAt + arrayBytes;
  fields.forEach(([tag, type, values], i) => {
    const at = 10 + 12 * i;
    view.setUint16(at, tag, true);
    view.setUint16(at + 2, type, true);
    view.setUint32(at + 4, values.length, true);
    const packed = new DataView(new ArrayBuffer(values.length * (type === 3 ? 2 : 4)));
    values.forEach((value, j) => {
      const resolved = value === TIFF_DATA ? dataAt : value;
      if (type === 3) packed.setUint16(2 * j, resolved, true);
      else packed.setUint32(4 * j, resolved, true);
    });
    const bytes = new Uint8Array(packed.buffer);
    if (bytes.length <= 4) {
      head.set(bytes, at + 8);
    } else {
      view.setUint32(at + 8, arraysAt + arrays.length, true);
      arrays.push(...bytes);
    }
  });
  view.setUint32(arraysAt - 4, next, true);
  return Uint8Array.from([...head, ...arrays, ...data]);
}

/** Stands for the offset of the data in a field's values. */
export const TIFF_DATA = -1;

/** The fields of an uncompressed single-strip page; `change` replaces or adds fields. */
export function pageFields(
  width: number,
  height: number,
  change: Record<number, TiffField[2] | null> = {},
): TiffField[] {
  const fields = new Map<number, TiffField>([
    [256, [256, 4, [width]]],
    [257, [257, 4, [height]]],
    [258, [258, 3, [16]]],
    [259, [259, 3, [1]]],
    [262, [262, 3, [1]]],
    [273, [273, 4, [TIFF_DATA]]],
    [277, [277, 3, [1]]],
    [278, [278, 4, [height]]],
    [279, [279, 4, [width * height * 2]]],
  ]);
  for (const [tag, values] of Object.entries(change)) {
    if (values === null) fields.delete(Number(tag));
    else fields.set(Number(tag), [Number(tag), values.some((v) => v > 65535) ? 4 : 3, values]);
  }
  return [...fields.values()].sort((a, b) => a[0] - b[0]);
}

/** A 16-bit PNG (gray or RGB, with or without alpha), with an sBIT chunk when `significantBits`. */
export function png16(
  width: number,
  height: number,
  channels: 1 | 2 | 3 | 4,
  values: number[],
  significantBits?: number,
): Uint8Array {
  const png = encodePng({ width, height, channels, depth: 16, data: Uint16Array.from(values) });
  if (significantBits === undefined) return png;
  // sBIT goes right after IHDR (8 bytes of signature, 25 of IHDR).
  const colors = channels >= 3 ? 3 : 1;
  const body = Uint8Array.from(
    [..."sBIT"]
      .map((c) => c.charCodeAt(0))
      .concat(Array<number>(colors + (channels % 2 === 0 ? 1 : 0)).fill(significantBits)),
  );
  const chunk = new Uint8Array(4 + body.length + 4);
  const view = new DataView(chunk.buffer);
  view.setUint32(0, body.length - 4);
  chunk.set(body, 4);
  view.setUint32(4 + body.length, crc32(body));
  return Uint8Array.from([...png.subarray(0, 33), ...chunk, ...png.subarray(33)]);
}
