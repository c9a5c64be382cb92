// Damage in a JPEG's entropy-coded data, found by reading the data as a decoder does (every
// Huffman code, every block, every restart marker) without computing a single pixel. The
// platform's decoder passes over such damage in silence and fills the image with grey or garbage
// blocks, which would then be measured; libjpeg warns of it, and quorvel-batch fails on those
// warnings. This finds the same faults: data that ends before the last block (cut short, or a
// block count that does not match the frame), a code no table defines, whole bytes left between
// the last block and the next marker, a restart marker that is missing or out of turn, and
// headers the data cannot be read by (a Huffman table that is not a prefix code, a progression
// that refines what no earlier scan sent). Every whole byte left over counts, where libjpeg
// passes over the few it had already read ahead: such a file's blocks do not add up either.
//
// Only Huffman-coded sequential and progressive frames are read; files of other processes
// (arithmetic coding, lossless, hierarchical), a height given only after the first scan, a scan
// using a table the file never defines, and structural faults (which ./imageFileStructure
// refuses) are left alone: null, as for an undamaged file.

export type JpegDataDamage = "endsEarly" | "badCode" | "extraBytes" | "badRestart" | "badHeader";

/** The first damage found in the entropy-coded data of a JPEG file, or null. */
export function jpegDataDamage(bytes: Uint8Array): JpegDataDamage | null {
  try {
    return walkMarkers(bytes);
  } catch (error) {
    if (error instanceof DamageFound) return error.damage;
    throw error;
  }
}

class DamageFound extends Error {
  constructor(readonly damage: JpegDataDamage) {
    super(damage);
  }
}

const SOI = 0xd8;
const EOI = 0xd9;
const SOS = 0xda;
const DHT = 0xc4;
const DRI = 0xdd;
const isRestart = (marker: number) => marker >= 0xd0 && marker <= 0xd7;
const isFrame = (marker: number) =>
  marker >= 0xc0 && marker <= 0xcf && marker !== DHT && marker !== 0xc8 && marker !== 0xcc;

interface Component {
  id: number;
  h: number;
  v: number;
  /** Blocks of the component itself, which a scan of it alone visits. */
  blocksPerLine: number;
  blocksPerColumn: number;
  /** Blocks of the frame's whole MCUs, which interleaved scans visit. */
  paddedBlocksPerLine: number;
  /**
   * Progressive frames: for each block, which of its coefficients (by zig-zag index) a scan has
   * made nonzero, two words a block; a refinement scan reads a correction bit for each of them.
   */
  nonzero: Uint32Array | null;
  /** Progressive frames: the point transform of each coefficient's last scan, -1 before any. */
  coefficientBits: Int8Array;
}

interface Frame {
  progressive: boolean;
  mcusPerLine: number;
  mcusPerColumn: number;
  components: Component[];
}

interface Scan {
  components: { component: Component; dc: HuffmanTable | null; ac: HuffmanTable | null }[];
  start: number;
  end: number;
  high: number;
  low: number;
}

function walkMarkers(bytes: Uint8Array): JpegDataDamage | null {
  if (bytes[0] !== 0xff || bytes[1] !== SOI) return null;
  const dcTables: (HuffmanTable | null)[] = [null, null, null, null];
  const acTables: (HuffmanTable | null)[] = [null, null, null, null];
  let frame: Frame | null = null;
  let restartInterval = 0;
  let scans = 0;
  let at = 2;
  for (;;) {
    if (bytes[at] !== 0xff) return null;
    while (bytes[at] === 0xff) at++;
    const marker = bytes[at++];
    if (marker === undefined || marker === EOI) return null;
    if (marker === SOI || marker === 0x01 || isRestart(marker)) continue;
    if (at + 2 > bytes.length) return null;
    const length = (bytes[at]! << 8) | bytes[at + 1]!;
    if (length < 2 || at + length > bytes.length) return null;
    const segment = bytes.subarray(at + 2, at + length);
    at += length;
    if (marker === DHT) readHuffmanTables(segment, dcTables, acTables);
    else if (marker === DRI && segment.length >= 2)
      restartInterval = (segment[0]! << 8) | segment[1]!;
    else if (isFrame(marker)) {
      if (frame) return null;
      frame = readFrame(marker, segment);
      if (!frame) return null;
    } else if (marker === SOS) {
      // Each scan walks every block again: a file of countless tiny scans would keep the check
      // busy for minutes. Real files have at most a few dozen.
      if (!frame || ++scans > MAX_SCANS) throw new DamageFound("badHeader");
      const scan = readScan(segment, frame, dcTables, acTables);
      if (!scan) return null;
      at = walkScan(bytes, at, frame, scan, restartInterval);
    }
  }
}

const MAX_SCANS = 1000;

/** Codes up to this many bits are found by one lookup; longer ones by their lengths in turn. */
const LOOKUP_BITS = 9;

/** A Huffman table, read as libjpeg reads one. */
interface HuffmanTable {
  /** By the next LOOKUP_BITS bits: (code length << 8) | symbol of a code that short, else 0. */
  lookup: Uint16Array;
  /** By code length: the largest code of that length, -1 where there is none. */
  largestCode: Int32Array;
  /** By code length: what turns a code of that length into the index of its symbol. */
  symbolOffset: Int32Array;
  symbols: Uint8Array;
}

/**
 * The Huffman tables of a DHT segment. Tables whose codes do not fit their lengths are refused
 * as libjpeg refuses them (no code may be all ones).
 */
function readHuffmanTables(
  segment: Uint8Array,
  dcTables: (HuffmanTable | null)[],
  acTables: (HuffmanTable | null)[],
): void {
  let at = 0;
  while (at < segment.length) {
    const classAndId = segment[at]!;
    const counts = segment.subarray(at + 1, at + 17);
    if (counts.length < 16) throw new DamageFound("badHeader");
    const total = counts.reduce((sum, count) => sum + count, 0);
    const symbols = segment.subarray(at + 17, at + 17 + total);
    const isDc = classAndId >> 4 === 0;
    if (symbols.length < total || total > 256 || (classAndId & 0x0f) > 3 || classAndId >> 4 > 1)
      throw new DamageFound("badHeader");
    // A DC difference has at most 15 bits (libjpeg refuses a DC table with larger sizes).
    if (isDc && symbols.some((size) => size > 15)) throw new DamageFound("badHeader");
    const table: HuffmanTable = {
      lookup: new Uint16Array(1 << LOOKUP_BITS),
      largestCode: new Int32Array(18).fill(-1),
      symbolOffset: new Int32Array(18),
      symbols,
    };
    let code = 0;
    let next = 0;
    for (let length = 1; length <= 16; length++) {
      const count = counts[length - 1]!;
      table.symbolOffset[length] = next - code;
      for (let i = 0; i < count; i++, code++, next++) {
        if (length > LOOKUP_BITS) continue;
        const first = code << (LOOKUP_BITS - length);
        const entry = (length << 8) | symbols[next]!;
        table.lookup.fill(entry, first, first + (1 << (LOOKUP_BITS - length)));
      }
      if (count > 0 && code >= 1 << length) throw new DamageFound("badHeader");
      if (count > 0) table.largestCode[length] = code - 1;
      code <<= 1;
    }
    (isDc ? dcTables : acTables)[classAndId & 0x0f] = table;
    at += 17 + total;
  }
}

/** The frame of a Huffman-coded sequential or progressive image; null for any other. */
function readFrame(marker: number, segment: Uint8Array): Frame | null {
  const progressive = marker === 0xc2;
  if (!progressive && marker !== 0xc0 && marker !== 0xc1) return null;
  if (segment.length < 6) return null;
  const height = (segment[1]! << 8) | segment[2]!;
  const width = (segment[3]! << 8) | segment[4]!;
  const count = segment[5]!;
  if (height === 0 || width === 0 || count === 0 || segment.length < 6 + 3 * count) return null;
  const sampling = Array.from({ length: count }, (_, c) => ({
    id: segment[6 + 3 * c]!,
    h: segment[7 + 3 * c]! >> 4,
    v: segment[7 + 3 * c]! & 15,
  }));
  if (sampling.some(({ h, v }) => h < 1 || h > 4 || v < 1 || v > 4))
    throw new DamageFound("badHeader");
  const hMax = Math.max(...sampling.map((s) => s.h));
  const vMax = Math.max(...sampling.map((s) => s.v));
  const mcusPerLine = Math.ceil(width / (8 * hMax));
  const mcusPerColumn = Math.ceil(height / (8 * vMax));
  const components = sampling.map(({ id, h, v }) => ({
    id,
    h,
    v,
    blocksPerLine: Math.ceil((width * h) / (8 * hMax)),
    blocksPerColumn: Math.ceil((height * v) / (8 * vMax)),
    paddedBlocksPerLine: mcusPerLine * h,
    nonzero: progressive ? new Uint32Array(mcusPerLine * h * mcusPerColumn * v * 2) : null,
    coefficientBits: new Int8Array(64).fill(-1),
  }));
  return { progressive, mcusPerLine, mcusPerColumn, components };
}

/**
 * A scan header, checked as libjpeg checks it; null when it uses a table the file does not
 * define (some decoders then use the standard tables; left to the platform).
 */
function readScan(
  segment: Uint8Array,
  frame: Frame,
  dcTables: (HuffmanTable | null)[],
  acTables: (HuffmanTable | null)[],
): Scan | null {
  const count = segment[0] ?? 0;
  if (count < 1 || count > 4 || segment.length < 4 + 2 * count) throw new DamageFound("badHeader");
  const parameters = 1 + 2 * count;
  const start = segment[parameters]!;
  const end = segment[parameters + 1]!;
  const high = segment[parameters + 2]! >> 4;
  const low = segment[parameters + 2]! & 15;
  const progressive = frame.progressive;
  const dcBand = start === 0;
  const needsDc = !progressive || (dcBand && high === 0);
  const needsAc = !progressive || !dcBand;
  const components: Scan["components"] = [];
  for (let c = 0; c < count; c++) {
    const component = frame.components.find((each) => each.id === segment[1 + 2 * c]);
    const selectors = segment[2 + 2 * c]!;
    if (!component || components.some((each) => each.component === component))
      throw new DamageFound("badHeader");
    const dc = needsDc ? dcTables[selectors >> 4] : null;
    const ac = needsAc ? acTables[selectors & 15] : null;
    if ((needsDc && !dc) || (needsAc && !ac)) return null;
    components.push({ component, dc: dc ?? null, ac: ac ?? null });
  }
  if (count > 1 && components.reduce((sum, { component: c }) => sum + c.h * c.v, 0) > 10)
    throw new DamageFound("badHeader");
  if (progressive) {
    const bad =
      (dcBand ? end !== 0 : start > end || end > 63 || count !== 1) ||
      (high !== 0 && low !== high - 1) ||
      low > 13;
    if (bad) throw new DamageFound("badHeader");
    // Each coefficient's scans must go down its bits in turn, the first sending its DC.
    for (const { component } of components) {
      const bits = component.coefficientBits;
      if (!dcBand && bits[0]! < 0) throw new DamageFound("badHeader");
      for (let k = start; k <= end; k++) {
        if (high !== Math.max(bits[k]!, 0)) throw new DamageFound("badHeader");
        bits[k] = low;
      }
    }
  }
  return { components, start, end, high, low };
}

/**
 * Reads the bits of entropy-coded data, unstuffing 0xFF 0x00. At a marker it goes on with zero
 * bits, as a decoder does, but using any of them means the data ended too early.
 */
class EntropyReader {
  private buffer = 0;
  private bits = 0;
  private zeroBits = 0;
  private atMarker = false;

  constructor(
    private readonly data: Uint8Array,
    private at: number,
  ) {}

  private fill(): void {
    const data = this.data;
    while (this.bits <= 24) {
      let byte = 0;
      if (!this.atMarker) {
        const value = data[this.at];
        if (value !== undefined && value !== 0xff) {
          byte = value;
          this.at++;
        } else if (value === 0xff && data[this.at + 1] === 0) {
          byte = 0xff;
          this.at += 2;
        } else this.atMarker = true;
      }
      if (this.atMarker) this.zeroBits += 8;
      this.buffer = (this.buffer << 8) | byte;
      this.bits += 8;
    }
  }

  private consume(count: number): void {
    this.bits -= count;
    if (this.bits < this.zeroBits) throw new DamageFound("endsEarly");
  }

  /** The symbol of the next code of `table`. */
  decode(table: HuffmanTable): number {
    if (this.bits < 16) this.fill();
    const next16 = (this.buffer >>> (this.bits - 16)) & 0xffff;
    const entry = table.lookup[next16 >>> (16 - LOOKUP_BITS)]!;
    if (entry !== 0) {
      this.consume(entry >> 8);
      return entry & 0xff;
    }
    let length = LOOKUP_BITS + 1;
    while (length <= 16 && next16 >>> (16 - length) > table.largestCode[length]!) length++;
    // No code of up to 16 bits: damaged, or zeros read past the data's end.
    if (length > 16)
      throw new DamageFound(this.bits - this.zeroBits < 16 ? "endsEarly" : "badCode");
    this.consume(length);
    return table.symbols[table.symbolOffset[length]! + (next16 >>> (16 - length))]!;
  }

  /** The next `count` bits (at most 16) as a number. */
  read(count: number): number {
    if (count === 0) return 0;
    if (this.bits < count) this.fill();
    const value = (this.buffer >>> (this.bits - count)) & ((1 << count) - 1);
    this.consume(count);
    return value;
  }

  /**
   * Where the marker after the data read so far begins. The bits left of the last byte read
   * are padding; any whole byte before the marker is left over, which libjpeg warns of.
   */
  markerAfterData(): number {
    if (this.bits - this.zeroBits >= 8) throw new DamageFound("extraBytes");
    const { data, at } = this;
    if (at >= data.length) throw new DamageFound("endsEarly");
    if (data[at] !== 0xff || data[at + 1] === 0) throw new DamageFound("extraBytes");
    return at;
  }

  /** Passes the restart marker `expected` (0 to 7) and starts reading after it. */
  restart(expected: number): void {
    let at = this.markerAfterData();
    while (this.data[at] === 0xff) at++;
    if (this.data[at] !== 0xd0 + expected) throw new DamageFound("badRestart");
    this.at = at + 1;
    this.buffer = 0;
    this.bits = 0;
    this.zeroBits = 0;
    this.atMarker = false;
  }
}

/** Reads the data of one scan, starting at `at`; answers where the marker after it begins. */
function walkScan(
  bytes: Uint8Array,
  at: number,
  frame: Frame,
  scan: Scan,
  restartInterval: number,
): number {
  const reader = new EntropyReader(bytes, at);
  const block = blockReader(reader, frame.progressive, scan);
  const single = scan.components.length === 1 ? scan.components[0]! : null;
  const units = single
    ? single.component.blocksPerLine * single.component.blocksPerColumn
    : frame.mcusPerLine * frame.mcusPerColumn;
  let restarts = 0;
  for (let unit = 0; unit < units; unit++) {
    if (restartInterval > 0 && unit > 0 && unit % restartInterval === 0) {
      reader.restart(restarts++ & 7);
      block.endOfBandRun = 0;
    }
    if (single) {
      const perLine = single.component.blocksPerLine;
      const row = Math.floor(unit / perLine);
      block.read(single, row * single.component.paddedBlocksPerLine + (unit - row * perLine));
      continue;
    }
    const mcuRow = Math.floor(unit / frame.mcusPerLine);
    const mcuColumn = unit - mcuRow * frame.mcusPerLine;
    for (const each of scan.components) {
      const { h, v, paddedBlocksPerLine } = each.component;
      for (let y = 0; y < v; y++) {
        const rowStart = (mcuRow * v + y) * paddedBlocksPerLine + mcuColumn * h;
        for (let x = 0; x < h; x++) block.read(each, rowStart + x);
      }
    }
  }
  return reader.markerAfterData();
}

interface BlockReader {
  /** Reads the next block of a component: its index among the component's padded blocks. */
  read(scanComponent: Scan["components"][number], index: number): void;
  /** Blocks still to be passed as empty bands (progressive AC scans). */
  endOfBandRun: number;
}

/** Reads a block's codes as the kind of scan sends them; the coefficients are not kept. */
function blockReader(reader: EntropyReader, progressive: boolean, scan: Scan): BlockReader {
  const { start, end, high } = scan;
  const state: BlockReader = { endOfBandRun: 0, read: () => {} };

  const sequential = ({ dc, ac }: Scan["components"][number]) => {
    reader.read(reader.decode(dc!));
    for (let k = 1; k < 64; k++) {
      const symbol = reader.decode(ac!);
      const size = symbol & 15;
      const run = symbol >> 4;
      if (size) {
        k += run;
        reader.read(size);
      } else if (run === 15) k += 15;
      else break;
    }
  };

  // A coefficient past the band's end is kept by libjpeg at the last position; so here.
  const markNonzero = (nonzero: Uint32Array, index: number, k: number) => {
    const at = Math.min(k, 63);
    nonzero[index * 2 + (at >> 5)]! |= 1 << (at & 31);
  };
  const isNonzero = (nonzero: Uint32Array, index: number, k: number) =>
    (nonzero[index * 2 + (k >> 5)]! & (1 << (k & 31))) !== 0;
  /** How many coefficients from..to (zig-zag, inclusive) are nonzero: one correction bit each. */
  const nonzeroIn = (nonzero: Uint32Array, index: number, from: number, to: number) => {
    let count = 0;
    if (from < 32) count += bitCount(nonzero[index * 2]! & bitRange(from, Math.min(to, 31)));
    if (to >= 32)
      count += bitCount(nonzero[index * 2 + 1]! & bitRange(Math.max(from, 32) - 32, to - 32));
    return count;
  };

  const acFirst = ({ component, ac }: Scan["components"][number], index: number) => {
    if (state.endOfBandRun > 0) {
      state.endOfBandRun--;
      return;
    }
    for (let k = start; k <= end; k++) {
      const symbol = reader.decode(ac!);
      const size = symbol & 15;
      const run = symbol >> 4;
      if (size) {
        k += run;
        reader.read(size);
        markNonzero(component.nonzero!, index, k);
      } else if (run === 15) k += 15;
      else {
        state.endOfBandRun = (1 << run) - 1 + reader.read(run);
        break;
      }
    }
  };

  const acRefine = ({ component, ac }: Scan["components"][number], index: number) => {
    const nonzero = component.nonzero!;
    let k = start;
    if (state.endOfBandRun === 0) {
      for (; k <= end; k++) {
        const symbol = reader.decode(ac!);
        const size = symbol & 15;
        let run = symbol >> 4;
        if (size) {
          // A newly nonzero coefficient is ±1 of the current bit: its size is always 1.
          if (size !== 1) throw new DamageFound("badCode");
          reader.read(1);
        } else if (run !== 15) {
          state.endOfBandRun = (1 << run) + reader.read(run);
          break;
        }
        // Past the coefficients already nonzero (each with a correction bit) and `run` zeros.
        do {
          if (isNonzero(nonzero, index, Math.min(k, 63))) reader.read(1);
          else if (--run < 0) break;
          k++;
        } while (k <= end);
        if (size) markNonzero(nonzero, index, k);
      }
    }
    if (state.endOfBandRun > 0) {
      // The rest of the band: only correction bits, as many as it has nonzero coefficients.
      if (k <= end)
        for (let bits = nonzeroIn(nonzero, index, k, end); bits > 0; bits -= 16)
          reader.read(Math.min(bits, 16));
      state.endOfBandRun--;
    }
  };

  if (!progressive) state.read = sequential;
  else if (start === 0 && high === 0) state.read = ({ dc }) => reader.read(reader.decode(dc!));
  else if (start === 0) state.read = () => reader.read(1);
  else if (high === 0) state.read = acFirst;
  else state.read = acRefine;
  return state;
}

/** The bits from..to (inclusive, 0 to 31) of a word set. */
function bitRange(from: number, to: number): number {
  if (from > to) return 0;
  const upTo = to === 31 ? 0xffffffff : (1 << (to + 1)) - 1;
  return (upTo & ~((1 << from) - 1)) >>> 0;
}

function bitCount(word: number): number {
  let v = word - ((word >>> 1) & 0x55555555);
  v = (v & 0x33333333) + ((v >>> 2) & 0x33333333);
  return (Math.imul((v + (v >>> 4)) & 0x0f0f0f0f, 0x01010101) >>> 24) & 0xff;
}
