// What a TIFF file declares before any of its pixels are read: the byte order, and for each page
// (image file directory) its size, sample layout, compression and where its strips or tiles lie.
// The file is hostile until shown otherwise: every offset and count is checked against the file
// before it is followed or read, the chain of pages is bounded and may not loop, and nothing is
// allocated by a size the file declares before that size has been checked.

export type TiffFeature =
  | "bigTiff"
  | "palette"
  | "cmyk"
  | "colorModel"
  | "oneBit"
  | "bitDepth"
  | "signed"
  | "jpeg"
  | "compression"
  | "layout";

export type TiffCompression = "none" | "lzw" | "deflate" | "packBits";

export interface TiffChunks {
  /** Strips are whole rows (`width` = the image width); tiles are blocks of the tile size. */
  readonly kind: "strips" | "tiles";
  readonly width: number;
  readonly height: number;
  readonly offsets: readonly number[];
  readonly byteCounts: readonly number[];
}

export interface TiffPage {
  readonly width: number;
  readonly height: number;
  /** Gray (1, or 2 with alpha) or RGB (3, or 4 with alpha); a sample beyond these is ignored. */
  readonly samplesPerPixel: number;
  readonly color: "gray" | "rgb";
  readonly bitsPerSample: 8 | 16 | 32;
  readonly sampleFormat: "unsigned" | "float";
  readonly compression: TiffCompression;
  /** Horizontal differencing (predictor 2) of integer samples. */
  readonly differenced: boolean;
  /** MaxSampleValue when the file gives one. */
  readonly maxSampleValue?: number;
  readonly chunks: TiffChunks;
}

/** A page that cannot be decoded: what it uses that is not supported, or a damaged directory. */
export interface TiffPageRefusal {
  readonly width: number;
  readonly height: number;
  readonly problem: { unsupported: TiffFeature; detail?: number } | "damaged";
}

export interface TiffStructure {
  readonly littleEndian: boolean;
  readonly pages: readonly (TiffPage | TiffPageRefusal)[];
  /** The chain of directories points outside the file, loops, or runs past the page bound. */
  readonly damagedChain?: true;
}

/** More pages than any scanner writes; a longer chain is taken as damage. */
export const MAX_TIFF_PAGES = 1024;

const TYPE_SIZES: Readonly<Record<number, number>> = {
  1: 1,
  2: 1,
  3: 2,
  4: 4,
  5: 8,
  6: 1,
  7: 1,
  8: 2,
  9: 4,
  10: 8,
  11: 4,
  12: 8,
  13: 4,
};

const TAG = {
  width: 256,
  height: 257,
  bitsPerSample: 258,
  compression: 259,
  photometric: 262,
  fillOrder: 266,
  stripOffsets: 273,
  orientation: 274,
  samplesPerPixel: 277,
  rowsPerStrip: 278,
  stripByteCounts: 279,
  maxSampleValue: 281,
  planarConfiguration: 284,
  predictor: 317,
  tileWidth: 322,
  tileLength: 323,
  tileOffsets: 324,
  tileByteCounts: 325,
  sampleFormat: 339,
} as const;

const COMPRESSIONS: Readonly<Record<number, TiffCompression>> = {
  1: "none",
  5: "lzw",
  8: "deflate",
  32946: "deflate",
  32773: "packBits",
};

/** True when the bytes begin like a TIFF file (classic or BigTIFF, either byte order). */
export function isTiff(head: Uint8Array): boolean {
  if (head.length < 4) return false;
  const little = head[0] === 0x49 && head[1] === 0x49 && head[3] === 0;
  const big = head[0] === 0x4d && head[1] === 0x4d && head[2] === 0;
  return (
    (little && (head[2] === 42 || head[2] === 43)) || (big && (head[3] === 42 || head[3] === 43))
  );
}

interface Entry {
  type: number;
  count: number;
  /** Where the values are: inside the entry when they fit in 4 bytes. */
  at: number;
}

class DirectoryError extends Error {}

/** The structure of a TIFF file, or null for bytes that are not one. */
export function tiffStructure(bytes: Uint8Array): TiffStructure | null {
  if (!isTiff(bytes)) return null;
  const littleEndian = bytes[0] === 0x49;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const u16 = (at: number) => view.getUint16(at, littleEndian);
  const u32 = (at: number) => view.getUint32(at, littleEndian);
  if (u16(2) === 43) {
    return { littleEndian, pages: [{ width: 0, height: 0, problem: { unsupported: "bigTiff" } }] };
  }
  const pages: (TiffPage | TiffPageRefusal)[] = [];
  const visited = new Set<number>();
  let next = bytes.length >= 8 ? u32(4) : 0;
  let damagedChain = bytes.length < 8;
  while (next !== 0) {
    // Directories lie on word boundaries inside the file, each once, at most MAX_TIFF_PAGES.
    if (next < 8 || next % 2 !== 0 || next + 2 > bytes.length || visited.has(next)) {
      damagedChain = true;
      break;
    }
    if (pages.length === MAX_TIFF_PAGES) {
      damagedChain = true;
      break;
    }
    visited.add(next);
    const count = u16(next);
    const end = next + 2 + 12 * count;
    if (end + 4 > bytes.length) {
      damagedChain = true;
      break;
    }
    const entries = new Map<number, Entry>();
    for (let i = 0; i < count; i++) {
      const at = next + 2 + 12 * i;
      const type = u16(at + 2);
      const size = TYPE_SIZES[type];
      if (size === undefined) continue; // Types we do not know are skipped, as readers must.
      const values = u32(at + 4);
      const inline = values * size <= 4;
      entries.set(u16(at), { type, count: values, at: inline ? at + 8 : u32(at + 8) });
    }
    pages.push(page(entries, { view, littleEndian, length: bytes.length }));
    next = u32(end);
  }
  return { littleEndian, pages, ...(damagedChain && { damagedChain: true as const }) };
}

interface Reader {
  view: DataView;
  littleEndian: boolean;
  length: number;
}

/** The integer values of an entry, after checking that they lie inside the file. */
function integers(reader: Reader, entry: Entry | undefined): number[] {
  if (!entry) return [];
  const size = TYPE_SIZES[entry.type]!;
  if (![1, 3, 4, 13].includes(entry.type)) throw new DirectoryError("not an integer field");
  if (entry.at + entry.count * size > reader.length) throw new DirectoryError("field outside");
  const values = new Array<number>(entry.count);
  for (let i = 0; i < entry.count; i++) {
    const at = entry.at + i * size;
    values[i] =
      size === 1
        ? reader.view.getUint8(at)
        : size === 2
          ? reader.view.getUint16(at, reader.littleEndian)
          : reader.view.getUint32(at, reader.littleEndian);
  }
  return values;
}

function page(entries: Map<number, Entry>, reader: Reader): TiffPage | TiffPageRefusal {
  // A single value; fields of many values are bounded before they are read.
  const one = (tag: number, otherwise?: number): number | undefined => {
    const entry = entries.get(tag);
    if (!entry || entry.count === 0) return otherwise;
    return integers(reader, { ...entry, count: 1 })[0];
  };
  let width = 0;
  let height = 0;
  try {
    width = one(TAG.width, 0)!;
    height = one(TAG.height, 0)!;
    const refuse = (unsupported: TiffFeature, detail?: number): TiffPageRefusal => ({
      width,
      height,
      problem: detail === undefined ? { unsupported } : { unsupported, detail },
    });
    if (width === 0 || height === 0) return { width, height, problem: "damaged" };
    const samplesPerPixel = one(TAG.samplesPerPixel, 1)!;
    const bitsEntry = entries.get(TAG.bitsPerSample);
    if (samplesPerPixel === 0 || samplesPerPixel > 16 || (bitsEntry?.count ?? 1) > 16)
      return { width, height, problem: "damaged" };
    const bits = bitsEntry ? integers(reader, bitsEntry) : [1];
    const bitsPerSample = bits[0]!;
    const formatEntry = entries.get(TAG.sampleFormat);
    const format = formatEntry && formatEntry.count <= 16 ? one(TAG.sampleFormat, 1)! : 1;

    const photometric = one(TAG.photometric, -1)!;
    if (photometric === 3) return refuse("palette");
    if (photometric === 5) return refuse("cmyk");
    const compressionCode = one(TAG.compression, 1)!;
    if (compressionCode === 6 || compressionCode === 7) return refuse("jpeg");
    if (bitsPerSample === 1) return refuse("oneBit");
    if (format === 2) return refuse("signed");
    const color = photometric === 1 ? "gray" : photometric === 2 ? "rgb" : null;
    if (!color) return refuse("colorModel", photometric);
    const colorSamples = color === "gray" ? 1 : 3;
    if (samplesPerPixel < colorSamples || samplesPerPixel > colorSamples + 1)
      return refuse("colorModel", photometric);
    if (bits.some((b) => b !== bitsPerSample)) return refuse("bitDepth", bitsPerSample);
    const sampleFormat = format === 3 ? "float" : format === 1 || format === 4 ? "unsigned" : null;
    const depthSupported =
      sampleFormat === "float"
        ? bitsPerSample === 32 && color === "gray"
        : bitsPerSample === 8 || bitsPerSample === 16;
    if (!sampleFormat || !depthSupported) return refuse("bitDepth", bitsPerSample);
    const compression = COMPRESSIONS[compressionCode];
    if (!compression) return refuse("compression", compressionCode);
    const predictor = one(TAG.predictor, 1)!;
    const differenced = predictor === 2 && sampleFormat === "unsigned";
    // Separate colour planes, mirrored or turned pages, reversed bit order and the floating-point
    // predictor are written by no scanner we know of.
    if (
      (predictor !== 1 && !differenced) ||
      (one(TAG.planarConfiguration, 1) !== 1 && samplesPerPixel > 1) ||
      one(TAG.orientation, 1) !== 1 ||
      one(TAG.fillOrder, 1) !== 1
    )
      return refuse("layout");

    const chunks = chunkLayout(entries, reader, width, height);
    if (!chunks) return { width, height, problem: "damaged" };
    const maxSampleValue = entries.has(TAG.maxSampleValue) ? one(TAG.maxSampleValue) : undefined;
    return {
      width,
      height,
      samplesPerPixel,
      color,
      bitsPerSample: bitsPerSample as 8 | 16 | 32,
      sampleFormat,
      compression,
      differenced,
      ...(maxSampleValue !== undefined && { maxSampleValue }),
      chunks,
    };
  } catch (error) {
    if (error instanceof DirectoryError) return { width, height, problem: "damaged" };
    throw error;
  }
}

/**
 * Strips or tiles: their size and, one for each, where its bytes begin and how many there are.
 * The counts must match the number of chunks the size implies, and a tile may not be much larger
 * than the image, so that no chunk can ask for more memory than the image itself.
 */
function chunkLayout(
  entries: Map<number, Entry>,
  reader: Reader,
  width: number,
  height: number,
): TiffChunks | null {
  const single = (tag: number) => {
    const entry = entries.get(tag);
    return entry && entry.count > 0 ? integers(reader, { ...entry, count: 1 })[0] : undefined;
  };
  const tileWidth = single(TAG.tileWidth);
  const tileHeight = single(TAG.tileLength);
  const tiled = tileWidth !== undefined || tileHeight !== undefined;
  let chunkWidth: number;
  let chunkHeight: number;
  let count: number;
  if (tiled) {
    if (!tileWidth || !tileHeight) return null;
    const bound = (side: number) => Math.max(1024, Math.ceil(side / 16) * 16);
    if (tileWidth > bound(width) || tileHeight > bound(height)) return null;
    chunkWidth = tileWidth;
    chunkHeight = tileHeight;
    count = Math.ceil(width / tileWidth) * Math.ceil(height / tileHeight);
  } else {
    chunkWidth = width;
    chunkHeight = Math.min(single(TAG.rowsPerStrip) ?? height, height);
    if (chunkHeight === 0) return null;
    count = Math.ceil(height / chunkHeight);
  }
  const offsetsEntry = entries.get(tiled ? TAG.tileOffsets : TAG.stripOffsets);
  const countsEntry = entries.get(tiled ? TAG.tileByteCounts : TAG.stripByteCounts);
  if (!offsetsEntry || !countsEntry) return null;
  if (offsetsEntry.count !== count || countsEntry.count !== count) return null;
  return {
    kind: tiled ? "tiles" : "strips",
    width: chunkWidth,
    height: chunkHeight,
    offsets: integers(reader, offsetsEntry),
    byteCounts: integers(reader, countsEntry),
  };
}

/** Whether every strip or tile of the page lies inside the file. */
export function chunksInside(chunks: TiffChunks, length: number): boolean {
  return chunks.offsets.every((offset, i) => offset + chunks.byteCounts[i]! <= length);
}
