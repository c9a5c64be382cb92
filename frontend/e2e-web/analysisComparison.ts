// What of an analysis file must be the same whichever engine wrote it. Two fields may differ:
// `createdAt` (the moment of saving) and the PNG of the prepared image, whose bytes (and so
// `image.sha256`) are each browser's own encoding. Its pixels must agree, so they take its place.
import { createHash } from "node:crypto";
import { pngPixels } from "./pngPixels";

export function comparableAnalysis(bytes: Buffer): Record<string, unknown> {
  const document = JSON.parse(bytes.toString("utf8")) as Record<string, unknown> & {
    image: Record<string, unknown> & { png: string };
  };
  const { createdAt: _createdAt, image, ...rest } = document;
  const { png, sha256: _sha256, ...size } = image;
  const pixels = pngPixels(Buffer.from(png, "base64"));
  return {
    ...rest,
    image: {
      ...size,
      pixels: `${pixels.width}x${pixels.height} ${createHash("sha256").update(pixels.rgba).digest("hex")}`,
    },
  };
}
