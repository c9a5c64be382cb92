// Opening: the bytes of a file become an analysis, or a refusal naming the first problem found. The
// checks run from the cheapest to the costliest, and nothing of the file is passed on unless all pass.
import { fromDocument, type AnalysisDocument } from "./analysisDocument";
import { refuse, type AnalysisOpenRefusal, type Refusal } from "./analysisRefusal";
import {
  ANALYSIS_FORMAT_NAME,
  ANALYSIS_FORMAT_VERSION,
  ANALYSIS_SIZE_LIMIT_BYTES,
  type AnalysisSnapshot,
} from "./analysisSnapshot";
import { decodeBase64 } from "./base64";
import { documentRefusal } from "./documentChecks";
import { imageRefusal } from "./imageChecks";
import { sha256Hex } from "./sha256";

export type AnalysisReadOutcome =
  | {
      ok: true;
      analysis: AnalysisSnapshot;
      /** As the file states it, "major.minor". */ formatVersion: string;
    }
  | ({ ok: false } & Refusal<AnalysisOpenRefusal>);

const VERSION = /^(\d+)\.(\d+)$/;

/** Never throws: a file that cannot be opened, for whatever reason, gives a refusal. */
export async function readAnalysis(bytes: Uint8Array): Promise<AnalysisReadOutcome> {
  try {
    const outcome = await readChecked(bytes);
    return "reason" in outcome ? { ok: false, ...outcome } : outcome;
  } catch (error) {
    return { ok: false, ...refuse("unreadable", String(error)) };
  }
}

async function readChecked(
  bytes: Uint8Array,
): Promise<
  { ok: true; analysis: AnalysisSnapshot; formatVersion: string } | Refusal<AnalysisOpenRefusal>
> {
  if (bytes.length > ANALYSIS_SIZE_LIMIT_BYTES) {
    return refuse("tooLarge", `${bytes.length} bytes, more than ${ANALYSIS_SIZE_LIMIT_BYTES}`);
  }
  const parsed = parseJson(bytes);
  if (!parsed.ok) return refuse("notJson", parsed.problem);
  const { value } = parsed;

  if (
    typeof value !== "object" ||
    value === null ||
    Array.isArray(value) ||
    !("format" in value) ||
    value.format !== ANALYSIS_FORMAT_NAME
  ) {
    return refuse("notAnalysis", `/format: not ${JSON.stringify(ANALYSIS_FORMAT_NAME)}`);
  }
  // The version comes before the schema: a later major version may be shaped differently.
  const version =
    "formatVersion" in value && typeof value.formatVersion === "string"
      ? VERSION.exec(value.formatVersion)
      : null;
  if (version && Number(version[1]) > ANALYSIS_FORMAT_VERSION.major) {
    return refuse(
      "newerVersion",
      `format version ${version[0]}; this reader knows ${ANALYSIS_FORMAT_VERSION.major}.x`,
    );
  }

  const documentProblem = documentRefusal(value);
  if (documentProblem) return documentProblem;
  const document = value as AnalysisDocument;

  const png = decodeBase64(document.image.png);
  if (!png) return refuse("imageCorrupt", "/image/png: not canonical base64");
  const { width, height, ceiling } = document.image;
  const imageProblem = imageRefusal(png, width, height, ceiling);
  if (imageProblem) return imageProblem;
  const sha256 = await sha256Hex(png);
  if (sha256 !== document.image.sha256) {
    return refuse(
      "imageHashMismatch",
      `/image/sha256: recorded ${document.image.sha256}, the PNG has ${sha256}`,
    );
  }
  return { ok: true, analysis: fromDocument(document, png), formatVersion: document.formatVersion };
}

type Parsed = { ok: true; value: unknown } | { ok: false; problem: string };

function parseJson(bytes: Uint8Array): Parsed {
  let text: string;
  try {
    // A byte-order mark is tolerated (and dropped) though the writer never writes one.
    text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
  } catch {
    return { ok: false, problem: "not UTF-8 text" };
  }
  try {
    return { ok: true, value: JSON.parse(text) };
  } catch (error) {
    return { ok: false, problem: String(error) };
  }
}
