// The memory of a program made of several processes (a browser engine: its UI, web, network,
// GPU processes), read from /proc: the process tree under a root, and the sum of each process's
// proportional set size (PSS: shared pages divided among the processes that map them, so the
// sum counts a library once) and resident set size (RSS: shared pages counted in every process).
import { readdirSync, readFileSync } from "node:fs";

/** The parent of every process now running, by pid. */
function parents() {
  const parentOf = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      // The command name in parentheses may itself hold spaces and parentheses: read after the
      // last closing one.
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parentOf.set(Number(name), Number(fields[1]));
    } catch {
      // Ended while the list was read.
    }
  }
  return parentOf;
}

/** The pid `root` and every process descended from it. */
export function processTree(root) {
  const parentOf = parents();
  const tree = [root];
  for (let i = 0; i < tree.length; i++)
    for (const [pid, parent] of parentOf) if (parent === tree[i]) tree.push(pid);
  return tree;
}

/**
 * When the process started (clock ticks since boot), or null once it has ended: with its pid, it
 * names the process, where the pid alone may pass to another process once this one ends.
 */
export function startTime(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, "utf8");
    return stat.slice(stat.lastIndexOf(")") + 2).split(" ")[19] ?? null;
  } catch {
    return null;
  }
}

/** The process's command name, or null once it has ended. */
export function commandName(pid) {
  try {
    return readFileSync(`/proc/${pid}/comm`, "utf8").trim();
  } catch {
    return null;
  }
}

function rollupKiB(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? 0);
    return { pss: field("Pss"), rss: field("Rss") };
  } catch {
    return { pss: 0, rss: 0 };
  }
}

/** PSS and RSS summed over the processes, in MiB, and how many processes were counted. */
export function treeMemoryMiB(pids) {
  let pss = 0;
  let rss = 0;
  for (const pid of pids) {
    const kib = rollupKiB(pid);
    pss += kib.pss;
    rss += kib.rss;
  }
  return { pss: pss / 1024, rss: rss / 1024, processes: pids.length };
}
