// Analysis files (.quorvel): what the interface uses to save and open them. See FORMAT.md.
export { analysisFileName, isAnalysisFileName } from "./analysisFileName";
export type { AnalysisOpenRefusal, AnalysisSaveRefusal } from "./analysisRefusal";
export {
  ANALYSIS_FILE_EXTENSION,
  ANALYSIS_FORMAT_NAME,
  ANALYSIS_FORMAT_VERSION,
  ANALYSIS_MEDIA_TYPE,
  ANALYSIS_SIZE_LIMIT_BYTES,
  analysisRoi,
} from "./analysisSnapshot";
export type {
  AnalysisResults,
  AnalysisRoi,
  AnalysisSettings,
  AnalysisSnapshot,
  CropRecord,
  CurveModel,
  DetectionSettingsRecord,
  DetectionThresholdMethod,
  PreparationRecord,
  PreparedImageRecord,
  SourceEncoding,
  SourceFileRecord,
} from "./analysisSnapshot";
export { analysisTexts, type AnalysisTextKey } from "./analysisTexts";
export { readAnalysis, type AnalysisReadOutcome } from "./readAnalysis";
export { sha256Hex } from "./sha256";
export { writeAnalysis, type AnalysisFile, type AnalysisWriteOutcome } from "./writeAnalysis";
