// Raw scans against 8-bit images in wasm: annular quantification of 96 ROIs (radius 20) and
// Find Array at 4096 × 4096, through the facade, on one membrane (engine/bench/gray16_bench.cpp's
// 8 × 12 grid of dark dots) at 8 bits, widened to 16 bits (v × 257, ceiling 65535) and to
// 12 bits (v × 4095 / 255 rounded, ceiling 4095). Each image is held in engine memory, as the
// workspace holds it, so the figures are the engine's work and not the copy in; the one-shot
// calls, which copy twice the bytes for a raw scan, are printed beside them. Target: each raw
// scan's figure within 1.5× the 8-bit one. Medians of process CPU time with wall time beside.
import { runEngineBench } from "./engineBench.mjs";
import { loadFacade } from "./engineFacade.mjs";
import { median } from "./statistics.mjs";

const side = 4096;
const COLUMNS = 12;
const ROWS = 8;
const runs = Number(process.env.GRAY16_BENCH_RUNS ?? 7);

/** The membrane of engine/bench/gray16_bench.cpp (and detect.mjs), drawn the same way. */
function membrane() {
  const gray = new Uint8Array(side * side);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const hash = (Math.imul(x, 73856093) ^ Math.imul(y, 19349663)) >>> 0;
      let v = 190 + (20 * x) / side + (hash >>> 28);
      const cx = (x % 341) - 170;
      const cy = (y % 512) - 255;
      const d = Math.sqrt(cx * cx + cy * cy);
      if (x < 12 * 341 && d < 110) v -= d < 90 ? 120 : (120 * (110 - d)) / 20;
      gray[y * side + x] = Math.trunc(v);
    }
  }
  return gray;
}

const rois = Array.from({ length: COLUMNS * ROWS }, (_, k) => ({
  id: k + 1,
  cx: 170 + 341 * (k % COLUMNS),
  cy: 255 + 512 * Math.floor(k / COLUMNS),
  radius: 20,
  type: "sample",
}));
const annular = {
  quantMode: "grayscale",
  backgroundMethod: "annular",
  rollingBallRadius: 60,
  saturationWarnPercent: 5,
};

const gray8 = membrane();
const images = [
  ["8-bit", gray8, null],
  ["16-bit (v x 257, ceiling 65535)", Uint16Array.from(gray8, (v) => v * 257), 65535],
  [
    "12-bit (v x 4095 / 255, ceiling 4095)",
    Uint16Array.from(gray8, (v) => Math.round((v * 4095) / 255)),
    4095,
  ],
];

// A fresh instance for each image, so that one's engine memory does not weigh on the next.
const subjects = [];
for (const [name, values, ceiling] of images) {
  const { facade } = await loadFacade();
  const held = facade.hold(values);
  subjects.push({
    name,
    facade,
    held,
    gray: ceiling === null ? held : { data: held, ceiling },
    oneShotGray: ceiling === null ? values : { data: values, ceiling },
  });
}
const operations = {
  quantify: (s) => s.facade.quantify(s.gray, side, side, rois, "dark-on-light", annular),
  quantifyOneShot: (s) =>
    s.facade.quantify(s.oneShotGray, side, side, rois, "dark-on-light", annular),
  findArray: (s) => s.facade.findArray(s.gray, side, side),
};
// Every operation runs once on every image before any is timed, so that all are timed in the
// module's optimised code (V8 compiles wasm quickly first and optimises the busy functions
// later); then the images take turns in each round, so that a change in the machine's load
// cannot tilt a ratio.
for (const subject of subjects) {
  for (const run of Object.values(operations)) run(subject);
  const rows = operations.quantify(subject);
  if (rows.length !== rois.length) throw new Error(`${subject.name}: ${rows.length} rows`);
  const found = operations.findArray(subject);
  subject.array = `${found.rows} x ${found.columns} nodes, ${found.presentCount} present`;
  subject.times = { quantify: [], quantifyOneShot: [], findArray: [] };
}
for (let round = 0; round < runs; round++) {
  for (const subject of subjects) {
    for (const [key, run] of Object.entries(operations)) {
      // Each quantification is short: ten calls a sample keep it above the clock's grain.
      const calls = key === "findArray" ? 1 : 10;
      const c0 = process.cpuUsage();
      const w0 = performance.now();
      for (let i = 0; i < calls; i++) run(subject);
      const wall = (performance.now() - w0) / calls;
      const c = process.cpuUsage(c0);
      subject.times[key].push({ cpu: (c.user + c.system) / 1000 / calls, wall });
    }
  }
}
const figures = subjects.map((subject) => {
  subject.facade.release(subject.held);
  const medianOf = (samples) => ({
    cpu: median(samples.map((t) => t.cpu)),
    wall: median(samples.map((t) => t.wall)),
  });
  return {
    name: subject.name,
    array: subject.array,
    ...Object.fromEntries(Object.entries(subject.times).map(([k, v]) => [k, medianOf(v)])),
  };
});

const ms = ({ cpu, wall }) =>
  `${cpu.toFixed(1).padStart(8)} ms cpu ${wall.toFixed(1).padStart(8)} ms wall`;
const ratio = (a, b) => (b.cpu > 0 ? (a.cpu / b.cpu).toFixed(2) : "n/a");

console.log(
  `\nraw scans against 8-bit (wasm in Node ${process.version} through the facade), ${side} x ${side}, median of ${runs}`,
);
const [eight] = figures;
for (const figure of figures) {
  const vs = figure === eight ? "" : "  x 8-bit";
  console.log(`${figure.name}: Find Array ${figure.array}`);
  for (const [label, key] of [
    ["quantify, annular, 96 ROIs, held image", "quantify"],
    ["quantify, annular, 96 ROIs, one-shot (copy in)", "quantifyOneShot"],
    ["Find Array, held image", "findArray"],
  ]) {
    const own = figure[key];
    const against = figure === eight ? "" : `${vs} ${ratio(own, eight[key])} cpu (target <= 1.5)`;
    console.log(`  ${label.padEnd(48)} ${ms(own)}${against}`);
  }
}

// The native build's figures of the same comparison (engine/bench/gray16_bench.cpp), whose
// 16-bit image also carries noise in its low byte.
const native = runEngineBench([
  "--benchmark_filter=BM_(QuantifyAnnular|FindArray)_(8|16)bit$",
  "--benchmark_repetitions=3",
  "--benchmark_report_aggregates_only=true",
]);
if (native) {
  const byName = new Map(
    native.filter((b) => b.aggregate_name === "median").map((b) => [b.run_name, b.cpu_time]),
  );
  for (const bench of ["BM_QuantifyAnnular", "BM_FindArray"]) {
    const [a, b] = [byName.get(`${bench}_8bit`), byName.get(`${bench}_16bit`)];
    if (a && b)
      console.log(
        `native ${bench}: 8-bit ${a.toFixed(1)} ms, 16-bit ${b.toFixed(1)} ms cpu, 16-bit x 8-bit ${(b / a).toFixed(2)}`,
      );
  }
} else {
  console.log("native figures unavailable (make engine builds build/engine/engine_bench)");
}
