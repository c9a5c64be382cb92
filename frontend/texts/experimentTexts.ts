// Texts of the experiment sections of the results area: groups, their summary and comparison,
// the standard curve and the plots.
// The Traditional Chinese set is the master: the English set must have exactly its keys.
import type { TextTable } from "./textTable";

const zhTW = {
  // The measured quantity
  quantity: "量測值",
  quantityHint:
    "組別統計與標準曲線所用的數值：訊號（背景校正後）、CTCF，或 OD 模式下的 OD；不改變每個 ROI 的量化結果。",
  quantitySignal: "訊號",
  quantityCtcf: "CTCF",
  quantityOd: "OD",

  // Groups and how ROIs are put into them
  groups: "組別",
  groupsHint:
    "把 ROI 分成實驗組（例如一行一組動物），計算各組的平均與離散程度，並與參考組比較；不改變量化結果。",
  byRow: "依行分組（A、B…）",
  byColumn: "依列分組（1、2…）",
  byLabelHint:
    "依 ROI 標籤（例如 B3）建立組別，每個行字母或列數字一組，並取代現有分組；沒有標籤的 ROI 不分組。",
  unlabelledLeftOut: "沒有行列標籤的 ROI 未分組。",
  pickedRois: "已選取 ROI",
  pickHint: "在影像上按住 Shift 點擊 ROI 可加選或取消；一般點擊只選取一個。",
  groupName: "組別名稱",
  groupNamePlaceholder: "新組別或既有組別…",
  assignToGroup: "加入組別",
  removeFromGroup: "移出組別",
  renameGroup: "重新命名組別",
  deleteGroup: "刪除組別",
  noGroups: "尚無組別：可依行或依列分組，或在影像上選取 ROI 後加入組別。",
  emptyName: "請輸入組別名稱。",
  duplicateName: "已有同名的組別。",
  nothingPicked: "請先在影像上選取 ROI。",
  reference: "參考組",
  referenceHint: "倍數變化與 Welch t 檢定都以各組對這一組比較；預設為第一組。",

  // Columns of the group summary
  colGroup: "組別",
  colGroupHint: "組別名稱；點擊名稱可直接重新命名，× 刪除組別（成員變為未分組）。",
  colN: "n",
  colNHint: "此組中有所選量測值的 ROI 數。",
  colMean: "平均",
  colMeanHint: "此組數值的算術平均。",
  colSd: "SD",
  colSdHint: "樣本標準差（除以 n − 1）；至少需要兩個值。",
  colSem: "SEM",
  colSemHint: "平均值的標準誤：SD ÷ √n。",
  colCi: "95% CI",
  colCiHint: "平均值的 95% 信賴區間，依自由度 n − 1 的 t 分布計算。",
  colCv: "CV %",
  colCvHint: "變異係數：SD 除以平均，再乘以 100；平均為負值或在捨入誤差內為 0 時不計算。",
  colMin: "最小值",
  colMinHint: "此組的最小值。",
  colMax: "最大值",
  colMaxHint: "此組的最大值。",
  colSaturated: "⚠️",
  colSaturatedHint: "此組中帶有飽和警告的 ROI 數；飽和會低估訊號。",
  colFoldChange: "倍數變化",
  colFoldChangeHint: "此組平均 ÷ 參考組平均。",
  colT: "t",
  colTHint: "Welch t 值：兩組平均差除以其標準誤；此組平均較高時為正。",
  colDf: "df",
  colDfHint: "Welch–Satterthwaite 自由度。",
  colP: "p",
  colPHint: "Welch t 檢定的雙尾 p 值（不假設兩組變異數相等）。",

  // Why a value is not given
  reasonNoValues: "無數值",
  reasonSingleValue: "僅 1 個值",
  reasonMeanZero: "平均為 0",
  reasonIsReference: "參考組",
  reasonReferenceNoValues: "參考組無數值",
  reasonReferenceSingleValue: "參考組僅 1 個值",
  reasonReferenceMeanZero: "參考組平均為 0",
  reasonNoVariance: "無法定義：SD 皆為 0",
  reasonMeanNegative: "平均為負值",
  reasonReferenceMeanNegative: "參考組平均為負值",
  reasonOutOfRange: "超出數值範圍",

  // Plots
  dotPlotTitle: "各組數值",
  meanAndSd: "平均 ± SD",
  saturatedLegend: "飽和",
  downloadSvg: "下載 SVG",
  downloadPng: "下載 PNG",

  // Standard curve
  standardCurve: "標準曲線",
  standardCurveHint:
    "以已知含量的標準品 ROI 擬合曲線，再由曲線推算各樣本的含量；在影像上雙擊 ROI 可標為標準品。不改變量化結果。",
  noStandards: "尚無標準品：在影像上雙擊 ROI 即可標為標準品。",
  standard: "標準品",
  amount: "含量",
  amountHint: "此標準品的已知含量；0 可作為空白。負值無法擬合。",
  unit: "單位",
  unitHint: "含量的單位，自由輸入（例如 ng）；只用於顯示與圖表。",
  model: "模型",
  modelHint: "直線、通過原點的直線，或四參數邏輯斯曲線（4PL，適用於高量時趨於飽和的訊號）。",
  modelLinear: "直線",
  modelOrigin: "過原點直線",
  modelLogistic: "4PL",
  fitHint: "R² 為曲線可解釋的變異比例，越接近 1 越貼合；過原點直線以 0 為基準計算。",
  slope: "斜率",
  intercept: "截距",
  bottom: "下限",
  top: "上限",
  ec50: "EC50",
  hillSlope: "Hill 斜率",
  tooFewLinear: "直線擬合至少需要 2 個已填含量的標準品，且含量不同。",
  tooFewOrigin: "過原點直線至少需要 1 個含量不為 0 的標準品。",
  tooFewLogistic: "4PL 擬合至少需要 5 個已填含量的標準品，且至少 4 種不同含量。",
  usableStandards: "目前可用的標準品數：",
  negativeAmount: "含量不可為負數，請修正這些標準品：",
  flatResponse: "各標準品的數值都相同（或直線水平），無法由數值推回含量。",
  noFit: "4PL 擬合未收斂；請改用直線，或增加標準品。",
  withoutAmount: "尚未填含量、不列入擬合的標準品：",
  samples: "樣本",
  interpolated: "推算含量",
  interpolatedHint: "由標準曲線反推的樣本含量；超出標準品含量範圍的值屬外插，標示出來，僅供參考。",
  belowRange: "低於標準範圍",
  aboveRange: "高於標準範圍",
  beyondCurve: "超出曲線",
  ec50OutsideStandards:
    "4PL 曲線的 EC50 落在標準品含量範圍之外：標準品只涵蓋曲線的一側，另一側是推測的，因此不推算樣本含量。請補上涵蓋曲線中段的標準品，或改用直線。",
  amountWithheld: "未推算（EC50 超出範圍）",
} as const;

export type ExperimentTextKey = keyof typeof zhTW;

const en: Record<ExperimentTextKey, string> = {
  quantity: "Quantity",
  quantityHint:
    "The value the group statistics and the standard curve use: Signal (background-corrected), CTCF, or OD in OD mode; it does not change the quantification of any ROI.",
  quantitySignal: "Signal",
  quantityCtcf: "CTCF",
  quantityOd: "OD",

  groups: "Groups",
  groupsHint:
    "Sorts ROIs into experimental groups (for example one row of animals each), summarises each group and compares it with a reference; quantification is unchanged.",
  byRow: "By row",
  byColumn: "By column",
  byLabelHint:
    "Creates one group per row letter or column number from the ROI labels (e.g. B3), replacing the current groups; ROIs without a label stay ungrouped.",
  unlabelledLeftOut: "ROIs without a row-and-column label were left ungrouped.",
  pickedRois: "Picked ROIs",
  pickHint: "Shift+click ROIs on the image to add or remove them; a plain click picks one.",
  groupName: "Group name",
  groupNamePlaceholder: "New or existing group…",
  assignToGroup: "Assign to group",
  removeFromGroup: "Remove from group",
  renameGroup: "Rename group",
  deleteGroup: "Delete group",
  noGroups:
    "No groups yet: group by row or column, or pick ROIs on the image and assign them to a group.",
  emptyName: "Enter a group name.",
  duplicateName: "A group of that name already exists.",
  nothingPicked: "Pick ROIs on the image first.",
  reference: "Reference",
  referenceHint:
    "Fold change and Welch's t test compare each group with this one; the first group by default.",

  colGroup: "Group",
  colGroupHint:
    "The group's name; click it to rename the group in place, × deletes the group (its ROIs become ungrouped).",
  colN: "n",
  colNHint: "Number of ROIs in the group with a value of the chosen quantity.",
  colMean: "Mean",
  colMeanHint: "Arithmetic mean of the group's values.",
  colSd: "SD",
  colSdHint: "Sample standard deviation (divided by n − 1); needs at least two values.",
  colSem: "SEM",
  colSemHint: "Standard error of the mean: SD ÷ √n.",
  colCi: "95% CI",
  colCiHint:
    "95% confidence interval of the mean, from the t distribution with n − 1 degrees of freedom.",
  colCv: "CV %",
  colCvHint:
    "Coefficient of variation: SD divided by the mean, times 100; not given when the mean is negative or 0 up to rounding.",
  colMin: "Min",
  colMinHint: "The group's smallest value.",
  colMax: "Max",
  colMaxHint: "The group's largest value.",
  colSaturated: "⚠️",
  colSaturatedHint:
    "Number of the group's ROIs that carry the saturation warning; saturation understates the signal.",
  colFoldChange: "Fold change",
  colFoldChangeHint: "The group's mean divided by the reference group's mean.",
  colT: "t",
  colTHint:
    "Welch's t: the difference of the two means over its standard error; positive when this group's mean is higher.",
  colDf: "df",
  colDfHint: "Welch–Satterthwaite degrees of freedom.",
  colP: "p",
  colPHint:
    "Two-sided p value of Welch's t test (the two groups' variances are not assumed equal).",

  reasonNoValues: "no values",
  reasonSingleValue: "only 1 value",
  reasonMeanZero: "mean is 0",
  reasonIsReference: "reference",
  reasonReferenceNoValues: "reference has no values",
  reasonReferenceSingleValue: "reference has 1 value",
  reasonReferenceMeanZero: "reference mean is 0",
  reasonNoVariance: "undefined: SD 0 in both",
  reasonMeanNegative: "mean is negative",
  reasonReferenceMeanNegative: "reference mean is negative",
  reasonOutOfRange: "beyond number range",

  dotPlotTitle: "Values by group",
  meanAndSd: "mean ± SD",
  saturatedLegend: "saturated",
  downloadSvg: "Download SVG",
  downloadPng: "Download PNG",

  standardCurve: "Standard curve",
  standardCurveHint:
    "Fits a curve to the standard ROIs of known amount and reads each sample's amount from it; double-click an ROI on the image to mark it as a standard. Quantification is unchanged.",
  noStandards: "No standards yet: double-click an ROI on the image to mark it as a standard.",
  standard: "Standard",
  amount: "Amount",
  amountHint:
    "The known amount of this standard; 0 serves as a blank. Negative amounts cannot be fitted.",
  unit: "Unit",
  unitHint: "The unit of the amounts, typed freely (e.g. ng); used for display and the plot only.",
  model: "Model",
  modelHint:
    "A straight line, a line through the origin, or the four-parameter logistic (4PL) for signals that level off at high amounts.",
  modelLinear: "Linear",
  modelOrigin: "Through origin",
  modelLogistic: "4PL",
  fitHint:
    "R² is the share of the variation the curve explains, closer to 1 is a closer fit; for the line through the origin it is taken about 0.",
  slope: "Slope",
  intercept: "Intercept",
  bottom: "Bottom",
  top: "Top",
  ec50: "EC50",
  hillSlope: "Hill slope",
  tooFewLinear: "A linear fit needs at least 2 standards with amounts, at 2 different amounts.",
  tooFewOrigin: "A line through the origin needs at least 1 standard with an amount other than 0.",
  tooFewLogistic:
    "A 4PL fit needs at least 5 standards with amounts, at 4 or more different amounts.",
  usableStandards: "Usable standards now:",
  negativeAmount: "Amounts cannot be negative; correct these standards:",
  flatResponse:
    "The standards all measure the same (or the line is level), so no amount can be read back.",
  noFit: "The 4PL fit did not converge; use a line or add standards.",
  withoutAmount: "Standards left out until their amount is entered:",
  samples: "Samples",
  interpolated: "Interpolated amount",
  interpolatedHint:
    "The sample's amount read back from the standard curve; amounts outside the standards' range are extrapolated, marked, and less reliable.",
  belowRange: "below standards",
  aboveRange: "above standards",
  beyondCurve: "beyond the curve",
  ec50OutsideStandards:
    "The 4PL curve's EC50 lies outside the standards' amounts: they cover only one flank of the curve and the other is a guess, so no sample amounts are read from it. Add standards around the middle of the curve, or use a line.",
  amountWithheld: "not read (EC50 outside)",
};

export const experimentTexts: TextTable<ExperimentTextKey> = { "zh-TW": zhTW, en };
