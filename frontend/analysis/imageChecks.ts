// The prepared image inside an analysis: intact PNG bytes of the size the file records; a raw
// scan's (one with a ceiling) a 16-bit gray PNG, so that its values come back as they were.
import { refuse, type Refusal } from "./analysisRefusal";
import { checkPngStructure, pngSampleFormat } from "./pngStructure";

export type ImageRefusal = Refusal<"imageCorrupt" | "absurdValues">;

const GRAY_COLOUR_TYPE = 0;

export function imageRefusal(
  png: Uint8Array,
  width: number,
  height: number,
  ceiling?: number,
): ImageRefusal | null {
  const structure = checkPngStructure(png);
  if (!structure.ok) return refuse("imageCorrupt", `/image/png: ${structure.problem}`);
  if (ceiling !== undefined) {
    const { bitDepth, colourType } = pngSampleFormat(png);
    if (bitDepth !== 16 || colourType !== GRAY_COLOUR_TYPE) {
      return refuse(
        "imageCorrupt",
        `/image/png: a raw scan's image must be 16-bit gray, not bit depth ${bitDepth} with colour type ${colourType}`,
      );
    }
  }
  if (structure.width !== width || structure.height !== height) {
    return refuse(
      "absurdValues",
      `/image: recorded as ${width}×${height} pixels, the PNG holds ${structure.width}×${structure.height}`,
    );
  }
  return null;
}
