// Starting a vexhost subcommand that serves a page (`settings`, `open`) and waiting for the
// address with its token that it prints.
import { spawn } from "node:child_process";

// Resolves `address` once the page's address is printed; rejects it when vexhost ends first.
export function startPage(vexhost, subcommand, args, { registry, cwd } = {}) {
  const proc = spawn(vexhost, [subcommand, "--no-open", ...args], {
    cwd, env: { ...process.env, VEX_REGISTRY: registry }, stdio: ["ignore", "pipe", "pipe"],
  });
  let stdout = "", stderr = "";
  const exited = new Promise(resolve => proc.on("exit", code => resolve(code)));
  const address = new Promise((resolve, reject) => {
    proc.stdout.on("data", chunk => {
      stdout += chunk;
      const m = stdout.match(/http:\/\/127\.0\.0\.1:\d+\/\?t=[0-9a-f]+/);
      if (m) resolve(m[0]);
    });
    proc.stderr.on("data", chunk => { stderr += chunk; });
    exited.then(code => reject(new Error(`vexhost ${subcommand} ended (${code}) before the page: ${stderr}`)));
  });
  return { proc, address, exited, output: () => ({ stdout, stderr }) };
}
