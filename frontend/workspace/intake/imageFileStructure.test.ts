import { describe, expect, it } from "vitest";
import { dataUrlPrefixBytes, declaredImageSize, decodableSize } from "./imageHeader";

function pngHeader(width: number, height: number): Uint8Array {
  const bytes = new Uint8Array(33);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]);
  const view = new DataView(bytes.buffer);
  view.setUint32(16, width);
  view.setUint32(20, height);
  return bytes;
}

function jpegHeader(width: number, height: number, sofMarker = 0xc0): Uint8Array {
  const app1 = [0xff, 0xe1, 0x00, 0x08, 1, 2, 3, 4, 5, 6];
  const dht = [0xff, 0xc4, 0x00, 0x04, 0, 0];
  const sof = [0xff, sofMarker, 0x00, 0x11, 8, height >> 8, height & 255, width >> 8, width & 255, 3];
  return Uint8Array.from([0xff, 0xd8, 0xff, ...app1, ...dht, ...sof, ...new Array(12).fill(0)]);
}

const base64 = (bytes: Uint8Array) => btoa(String.fromCharCode(...bytes));

describe("declared image size", () => {
  it.each([
    ["PNG", pngHeader(20000, 20000), { width: 20000, height: 20000 }],
    ["baseline JPEG after APP1 and DHT and a fill byte", jpegHeader(6000, 3000), { width: 6000, height: 3000 }],
    ["progressive JPEG", jpegHeader(640, 480, 0xc2), { width: 640, height: 480 }],
    ["text renamed to .png", new TextEncoder().encode("hello, this is not an image at all"), null],
    ["an empty file", new Uint8Array(0), null],
    ["a PNG cut inside its signature", pngHeader(1, 1).slice(0, 6), null],
    ["a JPEG cut before its frame header", jpegHeader(10, 10).slice(0, 14), null],
  ])("%s", (_name, bytes, expected) => {
    expect(declaredImageSize(bytes)).toEqual(expected);
  });

  it("reads the header through a base64 data URI", () => {
    const url = `data:image/png;base64,${base64(pngHeader(5000, 3000))}`;
    expect(declaredImageSize(dataUrlPrefixBytes(url))).toEqual({ width: 5000, height: 3000 });
    expect(dataUrlPrefixBytes("data:text/plain,hello")).toEqual(new Uint8Array(0));
    expect(dataUrlPrefixBytes("data:image/png;base64,@@@@")).toEqual(new Uint8Array(0));
  });

  it.each([
    [null, true],
    [{ width: 16384, height: 16384 }, true],
    [{ width: 20000, height: 20000 }, false],
    [{ width: 100000, height: 100 }, true],
  ])("%j may be decoded: %s", (size, expected) => {
    expect(decodableSize(size)).toBe(expected);
  });
});
