import { readdirSync, readFileSync } from "node:fs";
import { describe, expect, it } from "vitest";
import { jpegDataDamage } from "./jpegDataDamage";

// 61 × 45 crops of a blot from testdata with some noise, encoded by libjpeg (quality 90) as each
// kind the window opens: baseline 4:2:0, 4:4:4, 4:4:0 and gray, progressive 4:2:0 and gray, and
// with restart markers (baseline 4:2:0 every 2 MCUs, progressive 4:4:4 every 3). The sides are no
// multiple of a block, so partial MCUs at the edges are read too.
const fixtures = new URL("./jpegFixtures/", import.meta.url);
const fixture = (name: string) => new Uint8Array(readFileSync(new URL(name, fixtures)));
const testdata = new URL("../../../testdata/", import.meta.url);

/** A marker's segment: where its marker begins and where its entropy-coded data (if SOS) ends. */
interface Segment {
  marker: number;
  at: number;
  /** First byte after the segment's header. */
  body: number;
  /** SOS: the marker after its data (restart markers are inside the data). */
  dataEnd: number;
}

function segments(file: Uint8Array): Segment[] {
  const found: Segment[] = [];
  let at = 2;
  while (file[at + 1] !== 0xd9) {
    const marker = file[at + 1]!;
    const body = at + 2 + ((file[at + 2]! << 8) | file[at + 3]!);
    let end = body;
    if (marker === 0xda) {
      while (!(file[end] === 0xff && file[end + 1] !== 0 && (file[end + 1]! & 0xf8) !== 0xd0))
        end++;
    }
    found.push({ marker, at, body, dataEnd: end });
    at = end;
  }
  return found;
}

const scans = (file: Uint8Array) => segments(file).filter((s) => s.marker === 0xda);
const concat = (...parts: Iterable<number>[]) => Uint8Array.from(parts.flatMap((p) => [...p]));

/** The scan's data replaced by pseudo-random bytes (never 0xFF, so no marker appears). */
function randomData(file: Uint8Array, scan = 0): Uint8Array {
  const { body, dataEnd } = scans(file)[scan]!;
  const damaged = file.slice();
  let seed = 12345;
  for (let i = body; i < dataEnd; i++) {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    damaged[i] = (seed >>> 16) % 0xff;
  }
  return damaged;
}

/** The file cut 40 bytes into a scan's data, its end marker kept. */
function cutShort(file: Uint8Array, scan = 0): Uint8Array {
  const { body } = scans(file)[scan]!;
  return concat(file.subarray(0, body + 40), [0xff, 0xd9]);
}

/** Sixteen 1 bits (stuffed 0xFF bytes) at the start of the first scan: no code is all ones. */
function badCode(file: Uint8Array): Uint8Array {
  const { body } = scans(file)[0]!;
  return concat(file.subarray(0, body), [0xff, 0, 0xff, 0], file.subarray(body + 2));
}

/** Bytes inserted before the marker that ends a scan's data. */
function bytesBeforeMarker(file: Uint8Array, count: number, scan = 0): Uint8Array {
  const { dataEnd } = scans(file)[scan]!;
  return concat(
    file.subarray(0, dataEnd),
    new Array<number>(count).fill(0x11),
    file.subarray(dataEnd),
  );
}

/** The frame declares another height: more or fewer MCUs than its data holds. */
function declaredHeight(file: Uint8Array, height: number): Uint8Array {
  const frame = segments(file).find((s) => s.marker === 0xc0 || s.marker === 0xc2)!;
  const damaged = file.slice();
  damaged[frame.at + 5] = height >> 8;
  damaged[frame.at + 6] = height & 255;
  return damaged;
}

function restartMarkers(file: Uint8Array): number[] {
  const { body, dataEnd } = scans(file)[0]!;
  const found: number[] = [];
  for (let i = body; i < dataEnd; i++)
    if (file[i] === 0xff && (file[i + 1]! & 0xf8) === 0xd0) found.push(i);
  return found;
}

/** The second restart marker numbered as the first. */
function restartOutOfTurn(file: Uint8Array): Uint8Array {
  const damaged = file.slice();
  damaged[restartMarkers(file)[1]! + 1] = 0xd0;
  return damaged;
}

/** The first restart marker left out. */
function restartMissing(file: Uint8Array): Uint8Array {
  const at = restartMarkers(file)[0]!;
  return concat(file.subarray(0, at), file.subarray(at + 2));
}

/** A progressive refinement scan claims a bit its coefficients' first scan did not leave. */
function bogusProgression(file: Uint8Array): Uint8Array {
  const refinement = scans(file).find((s) => file[s.body - 1]! >> 4 !== 0)!;
  const damaged = file.slice();
  damaged[refinement.body - 1] = 0x32; // Ah 3, Al 2
  return damaged;
}

/** A Huffman table with three codes of length 1: not a prefix code. */
function overfullTable(file: Uint8Array): Uint8Array {
  const table = segments(file).find((s) => s.marker === 0xc4)!;
  const damaged = file.slice();
  damaged[table.at + 5] = 3;
  return damaged;
}

/** An EXIF segment turning the image a quarter clockwise (orientation 6), after SOI. */
function withExifOrientation(file: Uint8Array): Uint8Array {
  const tiff = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0];
  const body = [...new TextEncoder().encode("Exif\0\0"), ...tiff, 0, 0, 0, 0];
  const length = body.length + 2;
  return concat([0xff, 0xd8, 0xff, 0xe1, length >> 8, length & 255], body, file.subarray(2));
}

// Each case's damage is the first libjpeg warns of, except for the few bytes left before a marker:
// libjpeg passes over as many as it had read ahead (two here), which are left over all the same.
describe("JPEG data damage", () => {
  const good = fixture("baseline-420.jpg");
  const gray = fixture("baseline-gray.jpg");
  const progressive = fixture("progressive-420.jpg");
  const restarts = fixture("restart-420.jpg");
  const progressiveRestarts = fixture("progressive-restart-444.jpg");
  const lastScan = scans(progressive).length - 1;

  it.each([
    ["random data, baseline 4:2:0", "extraBytes", randomData(good)],
    ["random data, baseline gray", "extraBytes", randomData(gray)],
    ["random data, progressive DC scan", "badCode", randomData(progressive)],
    ["random data, progressive last scan", "badCode", randomData(progressive, lastScan)],
    ["random data, with restart markers", "extraBytes", randomData(restarts)],
    ["cut short, end marker kept, baseline", "endsEarly", cutShort(good)],
    ["cut short, end marker kept, gray", "endsEarly", cutShort(gray)],
    ["cut short in the last progressive scan", "endsEarly", cutShort(progressive, lastScan)],
    ["a code no table defines", "badCode", badCode(good)],
    ["a code no table defines, progressive", "badCode", badCode(progressive)],
    ["two bytes left before the end marker", "extraBytes", bytesBeforeMarker(good, 2)],
    [
      "a byte left before the next progressive scan",
      "extraBytes",
      bytesBeforeMarker(progressive, 1),
    ],
    ["more MCUs declared than sent", "endsEarly", declaredHeight(good, 61)],
    ["fewer MCUs declared than sent", "extraBytes", declaredHeight(good, 29)],
    ["progressive, more MCUs declared than sent", "endsEarly", declaredHeight(progressive, 61)],
    ["a restart marker out of turn", "badRestart", restartOutOfTurn(restarts)],
    ["a restart marker left out", "extraBytes", restartMissing(restarts)],
    ["progressive, a restart marker left out", "extraBytes", restartMissing(progressiveRestarts)],
    ["a refinement of bits never sent", "badHeader", bogusProgression(progressive)],
    ["a Huffman table that is no prefix code", "badHeader", overfullTable(good)],
  ])("%s: %s", (_, damage, file) => {
    expect(jpegDataDamage(file)).toBe(damage);
  });

  const kinds = readdirSync(fixtures).filter((name) => name.endsWith(".jpg"));
  it.each(kinds)("%s is undamaged", (name) => {
    expect(jpegDataDamage(fixture(name))).toBeNull();
  });

  it("a file turned by its EXIF orientation is undamaged", () => {
    expect(jpegDataDamage(withExifOrientation(good))).toBeNull();
  });

  it.each(readdirSync(testdata).filter((name) => name.endsWith(".jpg")))(
    "the scan %s is undamaged",
    (name) => {
      expect(jpegDataDamage(new Uint8Array(readFileSync(new URL(name, testdata))))).toBeNull();
    },
  );
});
