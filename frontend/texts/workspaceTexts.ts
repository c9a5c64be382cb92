// Texts of the workspace and the results table.
// The Traditional Chinese set is the master: the English set must have exactly its keys.
import type { TextTable } from "./textTable";

const zhTW = {
  // Image loading and history
  upload: "拖曳影像至此或點擊上傳",
  uploadHint: "PNG, JPG · 最大 10MB · TIFF 最大 256MB · 分析檔 .quorvel 最大 64MB · 100% 本機運算",
  fileTooLarge: "檔案超過 10MB 上限",
  invalidFormat: "僅支援 PNG、JPG 和 TIFF 格式",
  analysisTooLarge: "分析檔超過 64MB 上限",
  imageNotPngOrJpeg: "此檔案不是 PNG、JPEG 或 TIFF 影像，未開啟。",
  imageDamaged: "此影像檔已損毀，無法正確解碼，未開啟。",
  imageDamagedJpegData: "此 JPEG 檔案的影像資料已損毀（{damage}），未開啟。",
  jpegEndsEarly: "資料在最後一個區塊之前就已結束",
  jpegBadCode: "資料含有霍夫曼表未定義的編碼",
  jpegExtraBytes: "最後一個區塊之後還有多餘的位元組",
  jpegBadRestart: "重新同步標記缺漏或順序錯誤",
  jpegBadHeader: "編碼表或掃描標頭與資料不符",
  imageTooLarge: "影像（{size} 像素）過大，未開啟；最多支援 1 億像素（100 百萬像素，寬 × 高）。",
  templatesUnreadable: "無法讀取已保存的模板，原資料已原封不動另存備份；模板清單從空白開始。",
  templatesPartlyUnreadable: "部分已保存的模板無法讀取，已原封不動另存備份，未列入清單。",
  quantificationFailed: "量化失敗，ROI 與復原紀錄均保留；調整 ROI 或設定後會重新量化。",
  replaceImage: "🔁 更換圖片",
  history: "歷史圖片",
  removeHistory: "移除",
  roiCount: "個 ROI",

  // Detection and ROI toolbar
  roiWorkflowHint: "暗點請先用網格或模板放等面積 ROI；自動偵測只是輔助，稀疏亮點會讓它漏掉暗點。",
  autoDetect: "🔍 自動偵測",
  autoDetectAssist: "輔助",
  detecting: "偵測中…",
  enhanceFaint: "強化淡點",
  enhanceFaintHint: "使用局部自適應閾值抓回較淡的點；不改已有 ROI 的量化數字。",
  addRoi: "➕ 新增",
  deleteRoi: "🗑 刪除",
  undo: "↩ 復原",
  redo: "↪ 重做",
  reset: "↺ 重設",
  polarityDark: "暗點",
  polarityLight: "亮點",
  polarityCurrent: "目前",
  polaritySwitchTo: "切換到",
  polarityHint: "暗點或亮點決定背景校正方向：暗點使用背景值減平均強度，亮點使用平均強度減背景值。",
  batch: "📦 批次模式",
  batchTooltip: "以目前的設定一次分析多張影像",
  sensitivity: "偵測靈敏度",
  sensitivityHint:
    "較高＝較寬鬆，較淡的點也會過關；不再把全域閾值乘上 0.6。只影響自動偵測，不改既有 ROI 的量化。",
  hintLabel: "說明",

  // Find Array
  findArray: "尋找陣列",
  findingArray: "尋找中…",
  findArrayHint:
    "找出點印製的陣列（行數、列數、傾斜角與點的大小），在每個點以及同一行中兩點之間的空位各放一個等大 ROI，以行字母與列號命名（A1、B3…）。點的極性會成為目前極性；可用復原取回先前的 ROI。",
  findArrayNone: "這張影像中找不到點陣列；ROI 維持不變。",
  findArrayFailed: "尋找陣列失敗；ROI 維持不變。",
  foundArray: "找到的陣列",
  foundArrayHint:
    "拖曳外框的角可拉伸陣列，拖曳外框線可整體移動；未選取 ROI 時方向鍵也會移動它。陣列的 ROI 隨之移動，保留標籤，一次復原即可還原；不改量化方法。",
  includeEmptyPositions: "包含空白位置",
  includeEmptyPositionsHint:
    "尋找陣列時，在陣列每個格位都放 ROI，包括沒有點的位置；只影響下一次尋找陣列，不改已放置的 ROI。",

  // ROI size, templates, margin, grid and crop
  roiSize: "ROI 大小",
  roiSizeHint: "影響該 ROI（或預設 ROI）圓內平均的像素集合，因而改變平均強度、訊號與相對%。",
  applyToAll: "全部套用",
  saveTemplate: "保存",
  loadTemplate: "模板",
  deleteTemplate: "刪除模板",
  templateName: "模板名稱…",
  noTemplates: "尚無保存的模板",
  margin: "邊界排除",
  marginHint: "自動偵測時忽略影像邊緣帶；已放置的 ROI 不會因它移動。",
  grid: "網格",
  gridRows: "行",
  gridRowsHint: "只影響生成的網格 ROI 行數，不改分析演算法。",
  gridCols: "列",
  gridColsHint: "只影響生成的網格 ROI 列數，不改分析演算法。",
  gridSetPoints: "設定兩點",
  gridGenerate: "生成網格",
  gridPointsHint: "點擊左上角第一個點",
  gridPoint2Hint: "點擊右下角最後一個點",
  gridOriginSet: "左上",
  gridEndSet: "右下",
  gridSpacing: "間距",
  gridGuidesHint: "拖曳虛線對齊，按住 Alt 取消吸附",
  gridGuidesApply: "套用定位",
  crop: "裁切",
  cropConfirm: "確認裁切",
  cropCancel: "取消",
  cropReset: "還原裁切",

  // Advanced settings
  advanced: "進階設定",
  backgroundMethod: "背景扣除法",
  backgroundMethodHint:
    "在環形法與 Rolling Ball 之間切換；會改變背景值、校正後訊號、相對%與 CTCF。",
  annularRing: "環形法",
  rollingBall: "Rolling Ball",
  rollingBallRadius: "RB 半徑 (px)",
  rollingBallRadiusHint:
    "只在 Rolling Ball 生效。自動模式會依目前最大 ROI 半徑套用 round(3×最大半徑)，限制在 5–200 px；也可手動覆寫。半徑太小會吃掉訊號，太大會保留緩慢變化的背景。",
  rollingBallRadiusAuto: "自動 3×",
  rollingBallRadiusAutoHint:
    "依目前最大 ROI 半徑立即套用 3×建議值；之後 ROI 或預設半徑變更時會自動更新。",
  thresholdMethod: "閾值方法",
  thresholdMethodHint: "只影響自動偵測的二值化，不改量化公式。",
  quantMode: "量化模式",
  quantModeHint: "切換灰階與 OD；OD 會另開一欄，不取代訊號。",
  grayscale: "灰階",
  opticalDensity: "光學密度 (OD)",

  // Results table
  results: "量化結果",
  noImage: "尚未載入影像",
  measuring: "計算中…",
  makingSurface: "正在計算滾球背景…",
  // Beside the results of a processed copy of a scan
  processedCopyJpeg:
    "這些數值來自處理過的影像副本：JPEG 是失真壓縮。改用儀器輸出的原始檔案（TIFF）量測會更準確。",
  processedCopyStretched:
    "這些數值來自處理過的影像副本：灰階層級有缺漏，表示影像在擷取後經過重新縮放。改用儀器輸出的原始檔案（TIFF）量測會更準確。",
  preparingImage: "影像準備中…",
  noRois: "尚未放置 ROI：請使用「尋找陣列」、「自動偵測」，或直接點擊影像",
  signal: "訊號",
  signalHint:
    "這是背景校正後的正訊號：暗點為背景值減平均強度，亮點為平均強度減背景值；它受 ROI 像素、背景扣除法與極性影響。",
  relative: "相對%",
  relativeHint:
    "這是相對本批最強校正訊號的百分比；它受本批其他 ROI 的最大訊號影響，不是標準曲線，也不是濃度。",
  saturated: "⚠️",
  saturatedHint: "這是原始灰階達到 255 的比例警示；它受 ROI 內原始像素與飽和警告門檻影響。",
  saturatedRawScanHint:
    "這是 ROI 內像素達到原始掃描影像範圍端點的比例警示：亮點為影像的上限值，暗點為 0；它受 ROI 內原始像素與飽和警告門檻影響。",
  rawIntDen: "RawIntDen",
  rawIntDenHint: "這是 ROI 內原始灰階的總和；它受 ROI 大小、位置與原始灰階影響。",
  od: "OD",
  odHint: "這是依原始平均灰階換算的光學密度；只在 OD 模式顯示，受平均強度影響，不取代訊號。",
  label: "標籤",
  labelHint: "這是 ROI 標籤；它受你設定的標籤或網格命名影響，不改量化。",
  roiHeaderHint: "這是 ROI 編號；它只受 ROI 清單順序影響。",
  technicalColumns: "技術欄",
  technicalColumnsHint:
    "這是可展開的技術欄群組；開啟後顯示原始平均、背景、積分與 CTCF，數值受 ROI 與背景設定影響。",
  showTechnical: "顯示技術欄",
  hideTechnical: "收合技術欄",
  mean: "平均強度",
  meanHint: "這是 ROI 內原始灰階的平均值；它受 ROI 大小、位置與原始像素影響。",
  background: "背景值",
  backgroundHint: "這是背景估計的平均值；它受背景扣除法、Rolling Ball 半徑與 ROI 位置影響。",
  intDen: "積分光密度",
  intDenHint: "這是平均強度乘 ROI 像素數的積分光密度；它受 ROI 大小、位置與原始灰階影響。",
  ctcf: "CTCF",
  ctcfHint: "這是 RawIntDen 減 ROI 像素數乘背景值；它受 ROI、背景值與背景扣除法影響。",
  signalDiagnostic: "訊號是背景校正後的正訊號；相對%是相對本批最強訊號，不是標準曲線濃度。",

  // Image view and rotation
  rotation: "旋轉角度",
  rotationParamHint: "套用後重烘影像並清除 ROI，套用前會顯示確認。",
  rotateLeft: "↺ -90°",
  rotateRight: "↻ +90°",
  rotate180: "⤴ 180°",
  rotateReset: "↺ 復原 0°",
  zoom: "縮放",
  zoomHint: "只影響影像顯示大小，不影響量化。",
  contrast: "對比",
  contrastHint: "只影響影像顯示，不影響量化。",
  brightness: "亮度",
  brightnessHint: "只影響影像顯示，不影響量化。",
  viewReset: "重設檢視",
  viewNote: "※ 縮放/對比/亮度僅影響顯示，不影響量化結果",
} as const;

export type WorkspaceTextKey = keyof typeof zhTW;

const en: Record<WorkspaceTextKey, string> = {
  // Image loading and history
  upload: "Drop image here or click to upload",
  uploadHint:
    "PNG, JPG · Max 10MB · TIFF up to 256MB · .quorvel analyses up to 64MB · Runs 100% locally",
  fileTooLarge: "File exceeds 10MB limit",
  invalidFormat: "Only PNG, JPG and TIFF are supported",
  analysisTooLarge: "Analysis file exceeds 64MB limit",
  imageNotPngOrJpeg: "This file is not a PNG, JPEG or TIFF image; it was not opened.",
  imageDamaged: "This image file is damaged and cannot be decoded correctly; it was not opened.",
  imageDamagedJpegData:
    "The image data of this JPEG file is damaged ({damage}); it was not opened.",
  jpegEndsEarly: "it ends before the last block",
  jpegBadCode: "it holds a code that its Huffman tables do not define",
  jpegExtraBytes: "bytes are left over after the last block",
  jpegBadRestart: "a restart marker is missing or out of turn",
  jpegBadHeader: "its tables or scan headers do not fit the data",
  imageTooLarge:
    "This image ({size} pixels) is too large and was not opened; at most 100 megapixels (width × height) are supported.",
  templatesUnreadable:
    "The saved templates could not be read. They were kept unchanged as a backup, and the template list starts empty.",
  templatesPartlyUnreadable:
    "Some saved templates could not be read. They were kept unchanged as a backup and are not listed.",
  quantificationFailed:
    "Quantification failed; the ROIs and their undo history are kept. Changing an ROI or a setting measures again.",
  replaceImage: "🔁 Replace Image",
  history: "History",
  removeHistory: "Remove",
  roiCount: "ROIs",

  // Detection and ROI toolbar
  roiWorkflowHint:
    "For dark dots, place equal-area ROIs with the grid or a template first; auto-detection is only a helper, and sparse bright dots may miss dark dots.",
  autoDetect: "🔍 Auto Detect",
  autoDetectAssist: "helper",
  detecting: "Detecting…",
  enhanceFaint: "Enhance faint dots",
  enhanceFaintHint:
    "Uses a local adaptive threshold to recover fainter dots; it does not change quantification for existing ROIs.",
  addRoi: "➕ Add ROI",
  deleteRoi: "🗑 Delete",
  undo: "↩ Undo",
  redo: "↪ Redo",
  reset: "↺ Reset",
  polarityDark: "Dark dots",
  polarityLight: "Light dots",
  polarityCurrent: "Current",
  polaritySwitchTo: "Switch to",
  polarityHint:
    "Dark or light polarity determines the correction direction: background minus mean, or mean minus background.",
  batch: "📦 Batch Mode",
  batchTooltip: "Measure many images with the current settings",
  sensitivity: "Detection sensitivity",
  sensitivityHint:
    "Higher sensitivity is more permissive, so fainter dots can pass; the global threshold is no longer multiplied by 0.6. It only affects auto-detection, not quantification of existing ROIs.",
  hintLabel: "description",

  // Find Array
  findArray: "Find Array",
  findingArray: "Finding…",
  findArrayHint:
    "Finds the printed array of dots (rows, columns, tilt and dot size) and places one equal ROI on every dot and on each gap between two dots of the same row, named by row letter and column number (A1, B3 …). The polarity the dots show becomes the current polarity; Undo brings back the ROIs from before.",
  findArrayNone: "No array of dots was found in this image; the ROIs are unchanged.",
  findArrayFailed: "Find Array failed; the ROIs are unchanged.",
  foundArray: "Found array",
  foundArrayHint:
    "Drag a corner of the frame to stretch the array, or its outline to move it; with no ROI selected the arrow keys move it too. The array's ROIs follow with their labels, as one step that Undo reverts; quantification is not changed.",
  includeEmptyPositions: "Include empty positions",
  includeEmptyPositionsHint:
    "Find Array places an ROI on every position of the array, also where there is no dot; it changes only the next Find Array, not the ROIs already placed.",

  // ROI size, templates, margin, grid and crop
  roiSize: "ROI Size",
  roiSizeHint:
    "Changes the pixels included in the selected or default ROI circle, which changes Mean, Signal, and Relative %.",
  applyToAll: "Apply All",
  saveTemplate: "Save",
  loadTemplate: "Templates",
  deleteTemplate: "Delete template",
  templateName: "Template name…",
  noTemplates: "No saved templates",
  margin: "Margin",
  marginHint: "Ignores an edge band during auto-detection; placed ROIs do not move because of it.",
  grid: "Grid",
  gridRows: "Rows",
  gridRowsHint:
    "Only changes how many grid ROI rows are generated; it does not change the analysis algorithm.",
  gridCols: "Cols",
  gridColsHint:
    "Only changes how many grid ROI columns are generated; it does not change the analysis algorithm.",
  gridSetPoints: "Set 2 Points",
  gridGenerate: "Generate Grid",
  gridPointsHint: "Click the top-left dot",
  gridPoint2Hint: "Click the bottom-right dot",
  gridOriginSet: "TL",
  gridEndSet: "BR",
  gridSpacing: "Spacing",
  gridGuidesHint: "Drag guide lines to align; hold Alt to disable snap",
  gridGuidesApply: "Apply Points",
  crop: "Crop",
  cropConfirm: "Confirm Crop",
  cropCancel: "Cancel",
  cropReset: "Reset Crop",

  // Advanced settings
  advanced: "Advanced Settings",
  backgroundMethod: "Background Method",
  backgroundMethodHint:
    "Switches between Annular Ring and Rolling Ball; it changes Background, corrected Signal, Relative %, and CTCF.",
  annularRing: "Annular Ring",
  rollingBall: "Rolling Ball",
  rollingBallRadius: "RB Radius (px)",
  rollingBallRadiusHint:
    "Only applies to Rolling Ball. Auto mode uses round(3× the current maximum ROI radius), clamped to 5–200 px; you can override it manually. Too small a radius removes signal; too large a radius leaves slowly varying background.",
  rollingBallRadiusAuto: "Auto 3×",
  rollingBallRadiusAutoHint:
    "Apply the 3× recommendation from the current maximum ROI radius now; it updates when ROIs or the default radius change.",
  thresholdMethod: "Threshold Method",
  thresholdMethodHint:
    "Only changes automatic-detection binarization; it does not change the quantification formula.",
  quantMode: "Quantification",
  quantModeHint:
    "Switches between grayscale and OD; OD gets its own column and does not replace Signal.",
  grayscale: "Grayscale",
  opticalDensity: "Optical Density (OD)",

  // Results table
  results: "QUANTIFICATION RESULTS",
  noImage: "No image loaded",
  measuring: "Measuring…",
  makingSurface: "Computing the rolling-ball background…",
  processedCopyJpeg:
    "These numbers come from a processed copy: JPEG is lossy compression. The instrument's original file (TIFF) measures better.",
  processedCopyStretched:
    "These numbers come from a processed copy: gray levels are missing, so the image was rescaled after capture. The instrument's original file (TIFF) measures better.",
  preparingImage: "Preparing the image…",
  noRois: "No ROIs yet: Find Array, Auto Detect, or click the image",
  signal: "Signal",
  signalHint:
    "This is the positive background-corrected signal: background minus mean for dark dots and mean minus background for light dots. It is affected by ROI pixels, background method, and polarity.",
  relative: "Relative %",
  relativeHint:
    "This is the percentage relative to the strongest corrected signal in this batch; it is affected by the other ROIs in the batch, not a standard curve or concentration.",
  saturated: "⚠️",
  saturatedHint:
    "This warns about the percentage of original grayscale pixels at 255; it is affected by ROI pixels and the saturation-warning threshold.",
  saturatedRawScanHint:
    "This warns about the percentage of ROI pixels where the raw scan's range runs out: at its ceiling for light dots, at 0 for dark dots; it is affected by ROI pixels and the saturation-warning threshold.",
  rawIntDen: "RawIntDen",
  rawIntDenHint:
    "This is the sum of original grayscale values in the ROI; it is affected by ROI size, position, and original grayscale.",
  od: "OD",
  odHint:
    "This is optical density calculated from the original mean grayscale; it appears only in OD mode and does not replace Signal.",
  label: "Label",
  labelHint:
    "This is the ROI label; it is affected by your label or grid naming and does not change quantification.",
  roiHeaderHint: "This is the ROI number; it is affected only by ROI list order.",
  technicalColumns: "Technical columns",
  technicalColumnsHint:
    "This is the expandable technical-column group; it shows original mean, background, integrated density, and CTCF, affected by ROI and background settings.",
  showTechnical: "Show technical columns",
  hideTechnical: "Hide technical columns",
  mean: "Mean",
  meanHint:
    "This is the mean of the original grayscale pixels in the ROI; it is affected by ROI size, position, and original pixels.",
  background: "Bg",
  backgroundHint:
    "This is the mean estimated background; it is affected by the background method, Rolling Ball radius, and ROI position.",
  intDen: "IntDen",
  intDenHint:
    "This is mean intensity multiplied by the ROI pixel count; it is affected by ROI size, position, and original grayscale.",
  ctcf: "CTCF",
  ctcfHint:
    "This is RawIntDen minus ROI pixel count times background; it is affected by the ROI, background value, and background method.",
  signalDiagnostic:
    "Signal is the positive background-corrected value; Relative % is relative to the strongest signal in this batch, not a standard-curve concentration.",

  // Image view and rotation
  rotation: "Rotation",
  rotationParamHint:
    "Applying it re-renders the image and clears ROIs; a confirmation is shown before applying.",
  rotateLeft: "↺ -90°",
  rotateRight: "↻ +90°",
  rotate180: "⤴ 180°",
  rotateReset: "↺ Reset 0°",
  zoom: "Zoom",
  zoomHint: "Only changes the displayed image size; it does not affect quantification.",
  contrast: "Contrast",
  contrastHint: "Only changes the displayed image; it does not affect quantification.",
  brightness: "Brightness",
  brightnessHint: "Only changes the displayed image; it does not affect quantification.",
  viewReset: "Reset View",
  viewNote: "※ Zoom/Contrast/Brightness affect display only, not quantification",
};

export const workspaceTexts: TextTable<WorkspaceTextKey> = { "zh-TW": zhTW, en };
