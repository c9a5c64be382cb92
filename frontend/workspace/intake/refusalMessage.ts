// The words for a file refused before decoding.
import { workspaceTexts, type Language } from "../../texts";
import type { DecodeRefusal } from "./imageFileStructure";

export function refusalMessage(refusal: DecodeRefusal, language: Language): string {
  const t = workspaceTexts[language];
  switch (refusal.reason) {
    case "tooManyPixels":
      return t.imageTooLarge.replace("{size}", `${refusal.width}×${refusal.height}`);
    case "damaged":
      return t.imageDamaged;
    case "notPngOrJpeg":
    case "cutOff":
      return t.imageNotPngOrJpeg;
  }
}
