// The words for a file refused before decoding.
import {
  rawScanTexts,
  workspaceTexts,
  type Language,
  type RawScanTextKey,
  type WorkspaceTextKey,
} from "../../texts";
import type { DecodeRefusal } from "./imageFileStructure";
import type { JpegDataDamage } from "./jpegDataDamage";
import type { TiffFeature } from "./tiffStructure";

const FEATURE_TEXTS: Readonly<Record<TiffFeature, RawScanTextKey>> = {
  bigTiff: "featureBigTiff",
  palette: "featurePalette",
  cmyk: "featureCmyk",
  colorModel: "featureColorModel",
  oneBit: "featureOneBit",
  bitDepth: "featureBitDepth",
  signed: "featureSigned",
  jpeg: "featureJpeg",
  compression: "featureCompression",
  layout: "featureLayout",
};

const JPEG_DAMAGE_TEXTS: Readonly<Record<JpegDataDamage, WorkspaceTextKey>> = {
  endsEarly: "jpegEndsEarly",
  badCode: "jpegBadCode",
  extraBytes: "jpegExtraBytes",
  badRestart: "jpegBadRestart",
  badHeader: "jpegBadHeader",
};

export function refusalMessage(refusal: DecodeRefusal, language: Language): string {
  const t = workspaceTexts[language];
  const raw = rawScanTexts[language];
  switch (refusal.reason) {
    case "unsupported": {
      if (refusal.feature === "floatRange") return raw.scanFloatRange;
      const detail = String(refusal.detail ?? "");
      const what = raw[FEATURE_TEXTS[refusal.feature]]
        .replace("{bits}", detail)
        .replace("{code}", detail);
      return raw.scanUnsupported.replace("{what}", what);
    }
    case "tooManyPixels":
      return t.imageTooLarge.replace("{size}", `${refusal.width}×${refusal.height}`);
    case "damaged":
      return t.imageDamaged;
    case "damagedJpegData":
      return t.imageDamagedJpegData.replace("{damage}", t[JPEG_DAMAGE_TEXTS[refusal.damage]]);
    case "notPngOrJpeg":
    case "cutOff":
      return t.imageNotPngOrJpeg;
  }
}
