import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { PreparedImage } from "../model/image";
import { prepareCompleteInstall, prepareInstall } from "./installImage";

/** Stands in for the platform's ImageBitmap, which closeImageSource recognises by its class. */
class FakeBitmap {
  closed = false;
  close() {
    this.closed = true;
  }
}

// Down-scaling draws on a canvas; here an image wider than 4096 px becomes a new 4096 px one.
vi.mock("./downscale", () => ({
  downscaleIfNeeded: async (image: PreparedImage): Promise<PreparedImage> =>
    image.width > 4096 ? bitmapImage(4096) : image,
}));

const bitmapImage = (width: number): PreparedImage => ({
  source: new FakeBitmap() as unknown as CanvasImageSource,
  width,
  height: 100,
});
const isClosed = (image: PreparedImage) => (image.source as unknown as FakeBitmap).closed;

beforeEach(() => {
  vi.stubGlobal("ImageBitmap", FakeBitmap);
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe("the decoded image's bitmap", () => {
  it("is closed once a down-scaled copy replaces it", async () => {
    const decoded = bitmapImage(6000);
    const { image } = await prepareInstall(decoded, { skipHistory: true });
    expect(image.width).toBe(4096);
    expect([isClosed(decoded), isClosed(image)]).toEqual([true, false]);
  });

  it("stays open when the image is installed as it is (the state may hold it already)", async () => {
    const shown = bitmapImage(1000);
    const { image } = await prepareInstall(shown, { skipHistory: true });
    expect(image).toBe(shown);
    expect(isClosed(shown)).toBe(false);
  });

  it.each([1000, 6000])(
    "of %i px is closed, with any copy, when no complete install comes of it",
    async (width) => {
      const decoded = bitmapImage(width);
      // Without an engine the pixels are read here, through a canvas this test runner lacks.
      await expect(prepareCompleteInstall(decoded, { skipHistory: true }, null)).rejects.toThrow();
      expect(isClosed(decoded)).toBe(true);
    },
  );
});
