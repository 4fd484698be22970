// The local AI runner: CorvelFocus starts it under Node 22 or newer with exactly PATH, LANG and
// AI_RUNNER_CONFIG (the path of executor.json), discards its output and watches only how it ends.
//
// This is the least runner that keeps that contract: it checks the executor file, prepares the
// runtime folder and stays up until the app stops it (exit 0) or the app itself is gone. It does
// not yet talk to the backend or drive the Claude and Codex tools.
import { mkdirSync, readFileSync } from 'node:fs';

const required = ['executorId', 'secret', 'supabaseUrl', 'directory', 'codexBinary', 'claudeBinary'];

function fail(reason) {
  // stderr is the null device under the app; this is for a person running it by hand.
  process.stderr.write(`ai-runner: ${reason}\n`);
  process.exit(1);
}

const major = Number.parseInt(process.versions.node.split('.')[0], 10);
if (!(major >= 22)) fail(`Node 22 or newer is needed, this is ${process.versions.node}`);

const configPath = process.env.AI_RUNNER_CONFIG;
if (!configPath) fail('AI_RUNNER_CONFIG is not set');

let config;
try {
  config = JSON.parse(readFileSync(configPath, 'utf8'));
} catch (error) {
  fail(`cannot read ${configPath}: ${error.message}`);
}
if (config === null || typeof config !== 'object' || Array.isArray(config)) fail('the executor file is not a JSON object');
for (const key of required) {
  if (typeof config[key] !== 'string' || config[key] === '') fail(`the executor file has no ${key}`);
}

try {
  mkdirSync(config.directory, { recursive: true, mode: 0o700 });
} catch (error) {
  fail(`cannot create ${config.directory}: ${error.message}`);
}

// A stop the app asks for is a normal end.
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) process.on(signal, () => process.exit(0));

// When the app dies without stopping us we are re-parented: end too rather than linger.
const parent = process.ppid;
setInterval(() => {
  if (process.ppid !== parent) process.exit(0);
}, 5_000);
