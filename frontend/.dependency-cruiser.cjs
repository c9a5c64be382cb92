// The interface's layers, checked by `make check` (scripts/check-frontend.sh). Each entry is a
// folder (or a few files) that may import itself and the entries listed before it, never one
// listed after it. Because the order is total, folders cannot import each other in a ring.
// frontend/README.md describes the layers.
const LAYERS = [
  // Base: the texts of both languages, the only code that touches engine memory, shared pieces.
  ["texts", "^texts/"],
  ["engine-facade", "^engine-facade/"],
  ["ui", "^ui/"],
  // Domain: pure logic with no component in it (statistics, number and CSV text, analysis files).
  ["experiment", "^experiment/"],
  ["analysis", "^analysis/"],
  // Services: downloads, window drops, the host bridge, and the web build's offline shell.
  ["services", "^services/"],
  ["web", "^web/"],
  // The engine worker and the exported figure, which the workspace and the batch build on.
  ["engine-worker", "^engine-worker/"],
  ["figure", "^figure/"],
  // The interface: the results area, the workspace, the batch panel; the frame over them all.
  ["results", "^results/"],
  ["workspace", "^workspace/"],
  ["batch", "^batch/"],
  ["frame", "^frame/"],
];

const anyOf = (paths) => paths.join("|");
const layerPath = anyOf(LAYERS.map(([, path]) => path));
const testSupport = "\\.(test|fixture)\\.tsx?$";

// A file belongs to the first entry whose path it matches, so the CSV files in results/ count as
// domain. Tests are held to the same rule: their own layer and below, and test/.
const upwardRules = LAYERS.slice(0, -1).map(([name], index) => ({
  name: `${name}-imports-no-layer-above`,
  comment: `${name} may import only ${LAYERS.slice(0, index + 1)
    .map(([below]) => below)
    .join(", ")} (listed in .dependency-cruiser.cjs)`,
  severity: "error",
  from: {
    path: LAYERS[index][1],
    ...(index > 0 && { pathNot: anyOf(LAYERS.slice(0, index).map(([, path]) => path)) }),
  },
  to: {
    path: anyOf(LAYERS.slice(index + 1).map(([, path]) => path)),
    pathNot: anyOf(LAYERS.slice(0, index + 1).map(([, path]) => path)),
  },
}));

module.exports = {
  forbidden: [
    ...upwardRules,
    {
      name: "domain-imports-no-ui",
      comment: "domain code (experiment, analysis) holds no component and imports no UI folder",
      severity: "error",
      from: { path: anyOf(LAYERS.slice(3, 5).map(([, path]) => path)) },
      to: { path: "^ui/" },
    },
    {
      name: "product-imports-no-test-support",
      comment: "only tests import test/, fixtures and other tests",
      severity: "error",
      from: { path: layerPath, pathNot: testSupport },
      to: { path: `^test/|${testSupport}` },
    },
    {
      name: "layers-import-no-browser-tests",
      comment: "e2e/, e2e-web/ and bench/ build on the interface, never the other way",
      severity: "error",
      from: { path: layerPath },
      to: { path: "^(e2e|e2e-web|bench)/" },
    },
    {
      name: "no-circular",
      comment: "files that import each other, directly or through others",
      severity: "error",
      from: {},
      to: { circular: true },
    },
  ],
  options: {
    doNotFollow: { path: "node_modules" },
    exclude: { path: "^(dist|node_modules)/" },
    tsConfig: { fileName: "tsconfig.json" },
    // Type-only imports count: a layer that needs another's types depends on it all the same.
    tsPreCompilationDeps: true,
    enhancedResolveOptions: { extensions: [".ts", ".tsx", ".js", ".mjs", ".json"] },
  },
};
