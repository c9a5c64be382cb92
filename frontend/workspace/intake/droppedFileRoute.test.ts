import { describe, expect, it, vi } from "vitest";
import { openDroppedFile, routeOfDroppedFile } from "./droppedFileRoute";

const PNG_HEAD = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13];
const JPEG_HEAD = [0xff, 0xd8, 0xff, 0xe0, 0, 16];
const GIF_HEAD = [...new TextEncoder().encode("GIF89a")];
const WEBP_HEAD = [...new TextEncoder().encode("RIFF\x10\x00\x00\x00WEBPVP8 ")];
const TEXT = [...new TextEncoder().encode("plain notes")];
const TIFF_HEAD = [0x49, 0x49, 42, 0, 8, 0, 0, 0];
const BIG_ENDIAN_TIFF_HEAD = [0x4d, 0x4d, 0, 42, 0, 0, 0, 8];

describe("the route of a dropped file", () => {
  it.each([
    ["blot.png", PNG_HEAD, "image"],
    ["blot.jpg", JPEG_HEAD, "image"],
    ["png content under another name.gif", PNG_HEAD, "image"],
    ["jpeg content without extension", JPEG_HEAD, "image"],
    ["scan.tif", TIFF_HEAD, "image"],
    ["SCAN.TIFF", BIG_ENDIAN_TIFF_HEAD, "image"],
    ["animation.gif", GIF_HEAD, "ignore"],
    ["webp named as png.png", WEBP_HEAD, "ignore"],
    ["notes.txt", TEXT, "ignore"],
    ["empty.png", [], "ignore"],
    ["run 3.quorvel", TEXT, "analysis"],
    ["RUN 3.QUORVEL", PNG_HEAD, "analysis"],
  ] as const)("%s goes to %s", (name, head, route) => {
    expect(routeOfDroppedFile(name, Uint8Array.from(head))).toBe(route);
  });

  it.each([
    ["blot.png", PNG_HEAD, "image"],
    ["run.quorvel", TEXT, "analysis"],
    ["anim.gif", GIF_HEAD, "none"],
  ] as const)("a dropped %s is handed to the %s handler", async (name, head, handler) => {
    const file = new File([Uint8Array.from(head)], name);
    const openImage = vi.fn();
    const openAnalysis = vi.fn();
    await openDroppedFile(file, { openImage, openAnalysis });
    expect(openImage.mock.calls).toEqual(handler === "image" ? [[file]] : []);
    expect(openAnalysis.mock.calls).toEqual(handler === "analysis" ? [[file]] : []);
  });

  it("ignores an analysis file while nothing opens them", async () => {
    const openImage = vi.fn();
    await openDroppedFile(new File([Uint8Array.from(TEXT)], "run.quorvel"), { openImage });
    expect(openImage).not.toHaveBeenCalled();
  });
});
