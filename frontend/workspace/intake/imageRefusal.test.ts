import { describe, expect, it, vi } from "vitest";
import type { WorkspaceAction } from "../state/actions";
import { createWorkspaceState, workspaceReducer } from "../state/workspaceState";
import { decodeImageFile } from "./decodeImage";
import { createImageFlows, type ImagePipeline } from "./imageFlows";
import { refusalMessage } from "./refusalMessage";

/** A PNG that declares its size and ends; its pixels are never decoded here. */
function pngHeader(width: number, height: number): Uint8Array {
  const bytes = new Uint8Array(8 + 25 + 12);
  bytes.set([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const view = new DataView(bytes.buffer);
  view.setUint32(8, 13);
  bytes.set(new TextEncoder().encode("IHDR"), 12);
  view.setUint32(16, width);
  view.setUint32(20, height);
  bytes.set(new TextEncoder().encode("IEND"), 8 + 25 + 4);
  return bytes;
}

function jpegHeader(width: number, height: number): Uint8Array {
  const frame = [
    0xff,
    0xc0,
    0,
    11,
    8,
    height >> 8,
    height & 255,
    width >> 8,
    width & 255,
    1,
    1,
    0x11,
    0,
  ];
  return Uint8Array.from([0xff, 0xd8, ...frame, 0xff, 0xd9]);
}

const text = (value: string) => new TextEncoder().encode(value);

/** Opening files through the real decoding checks; nothing reaches a platform decoder. */
function workspaceOpening(bytesOf: (name: string) => Uint8Array) {
  let state = createWorkspaceState();
  const dispatch = (action: WorkspaceAction) => {
    state = workspaceReducer(state, action);
  };
  const prepareInstall = vi.fn<ImagePipeline["prepareInstall"]>();
  const pipeline: ImagePipeline = {
    decodeFile: async (file) =>
      decodeImageFile(
        new Blob([bytesOf((file as File).name).slice()], { type: (file as File).type }),
      ),
    rotate: () => Promise.reject(new Error("not used")),
    crop: () => Promise.reject(new Error("not used")),
    prepareInstall,
    grayImageOf: () => Promise.reject(new Error("not used")),
  };
  const onRefused = vi.fn();
  const flows = createImageFlows(() => state, dispatch, pipeline, onRefused);
  return { flows, onRefused, prepareInstall, state: () => state };
}

describe("files refused before decoding", () => {
  const files: Record<string, Uint8Array> = {
    "anim.png": text("GIF89a\x01\x00\x01\x00"),
    "photo.png": text("RIFF\x10\x00\x00\x00WEBPVP8 "),
    "notes.jpg": text("not an image at all"),
    "huge.png": pngHeader(10000, 10001),
    "huge.jpg": jpegHeader(65535, 1526),
  };

  it.each([
    ["anim.png", "image/png", { reason: "notPngOrJpeg" }],
    ["photo.png", "image/png", { reason: "notPngOrJpeg" }],
    ["notes.jpg", "image/jpeg", { reason: "notPngOrJpeg" }],
    ["huge.png", "image/png", { reason: "tooManyPixels", width: 10000, height: 10001 }],
    ["huge.jpg", "image/jpeg", { reason: "tooManyPixels", width: 65535, height: 1526 }],
  ])("%s is refused and told, and nothing changes", async (name, type, refusal) => {
    const ws = workspaceOpening((fileName) => files[fileName]!);
    const before = ws.state();
    await ws.flows.openFile(new File([], name, { type }));
    expect(ws.onRefused.mock.calls).toEqual([[refusal]]);
    expect(ws.prepareInstall).not.toHaveBeenCalled();
    expect(ws.state()).toBe(before);
  });

  it("a cut-off file is passed over without a message, as any file that does not decode", async () => {
    const ws = workspaceOpening(() => pngHeader(10, 10).slice(0, 40));
    await ws.flows.openFile(new File([], "cut.png", { type: "image/png" }));
    expect(ws.onRefused).not.toHaveBeenCalled();
  });

  it.each([
    [
      { reason: "notPngOrJpeg" },
      "en",
      "This file is not a PNG, JPEG or TIFF image; it was not opened.",
    ],
    [{ reason: "notPngOrJpeg" }, "zh-TW", "此檔案不是 PNG、JPEG 或 TIFF 影像，未開啟。"],
    [
      { reason: "unsupported", feature: "palette" },
      "en",
      "This TIFF file was not opened: indexed colour (a palette) is not supported. Gray images of 8 or 16 bits or 32-bit floating point and RGB images of 8 or 16 bits are read, uncompressed or compressed with LZW, Deflate or PackBits.",
    ],
    [
      { reason: "unsupported", feature: "bitDepth", detail: 12 },
      "zh-TW",
      "此 TIFF 檔案未開啟，不支援的項目：每樣本 12 位元的資料。可讀取 8 或 16 位元灰階、32 位元浮點灰階，以及 8 或 16 位元 RGB 影像，未壓縮或以 LZW、Deflate、PackBits 壓縮。",
    ],
    [
      { reason: "unsupported", feature: "floatRange" },
      "en",
      "This TIFF file was not opened: its floating-point values lie outside both 0–1 and 0–65535.",
    ],
    [
      { reason: "tooManyPixels", width: 10000, height: 10001 },
      "en",
      "This image (10000×10001 pixels) is too large and was not opened; at most 100 megapixels (width × height) are supported.",
    ],
    [
      { reason: "tooManyPixels", width: 10000, height: 10001 },
      "zh-TW",
      "影像（10000×10001 像素）過大，未開啟；最多支援 1 億像素（100 百萬像素，寬 × 高）。",
    ],
  ] as const)("%j is told in %s as %s", (refusal, language, message) => {
    expect(refusalMessage(refusal, language)).toBe(message);
  });
});
