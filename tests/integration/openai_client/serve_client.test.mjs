// The official OpenAI client (npm package "openai", pinned in package-lock.json) against
// `voxl serve` with the real speech engine, on flite speech.
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import OpenAI, { AuthenticationError, InternalServerError, toFile } from "openai";

// The client's uploads need a global File, which node has from version 20 on; for the
// node 18 of Debian 12 the client's own advice is node:buffer's File.
globalThis.File ??= (await import("node:buffer")).File;

const BUILD_DIR = process.env.VOXLOOM_BUILD_DIR;
const SPOKEN = "The weather today is sunny with a light wind from the west. " +
  "Please remember to bring the documents to the meeting on Monday morning.";
const KEY = "test-key-" + process.pid;

let home;
let clip;
let server;
let baseURL;

function words(text) {
  return text.toLowerCase().replace(/[^a-z0-9' ]+/g, " ").split(/\s+/).filter(Boolean);
}

// Word-level edit distance over the reference's word count.
function wordErrorRate(reference, hypothesis) {
  const r = words(reference);
  const h = words(hypothesis);
  let row = Array.from({ length: h.length + 1 }, (_, j) => j);
  for (let i = 1; i <= r.length; i++) {
    const next = [i];
    for (let j = 1; j <= h.length; j++)
      next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (r[i - 1] === h[j - 1] ? 0 : 1));
    row = next;
  }
  return row[h.length] / r.length;
}

function client(apiKey = KEY) {
  return new OpenAI({ apiKey, baseURL, maxRetries: 0, timeout: 120_000 });
}

before(async () => {
  assert.ok(BUILD_DIR, "VOXLOOM_BUILD_DIR names the build folder");
  home = fs.mkdtempSync(path.join(os.tmpdir(), "voxl-openai-"));
  const env = { ...process.env };
  for (const name of Object.keys(env)) if (name.startsWith("VOXLOOM_") || name.startsWith("VOXL_")) delete env[name];
  Object.assign(env, {
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, ".config"),
    XDG_DATA_HOME: path.join(home, ".local/share"),
    TMPDIR: path.join(home, "tmp"),
    VOXLOOM_MODELS_ROOT: path.join(home, "models"),
    VOXLOOM_CONFIG_DIR: path.join(home, "config"),
  });
  fs.mkdirSync(env.TMPDIR);
  const raw = path.join(home, "raw.wav");
  clip = path.join(home, "clip.wav");
  execFileSync("flite", ["-voice", "rms", "-t", SPOKEN, "-o", raw]);
  execFileSync("sox", [raw, "-r", "16000", "-c", "1", clip]);
  // The transcription model comes into the models root the way a user gets it.
  execFileSync(path.join(BUILD_DIR, "voxl"), ["transcribe", "-y", "-q", clip], { env, cwd: home, stdio: "ignore" });

  // A model check gets all the time it needs, however busy the machine.
  server = spawn(path.join(BUILD_DIR, "voxl"), ["serve", "--port", "0"], {
    env: { ...env, VOXL_API_KEY: KEY, VOXL_TEST_TIMINGS: "model_check_limit_ms=600000" },
    stdio: ["ignore", "ignore", "pipe"],
  });
  baseURL = await new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error("voxl serve did not start:\n" + seen)), 120_000);
    server.stderr.on("data", (data) => {
      seen += data;
      const match = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(seen);
      if (match) {
        clearTimeout(timer);
        resolve(match[1] + "/v1");
      }
    });
    server.on("exit", (code) => reject(new Error(`voxl serve ended (${code}):\n${seen}`)));
  });
});

after(() => {
  server?.kill("SIGTERM");
  if (home) fs.rmSync(home, { recursive: true, force: true });
});

test("a file and a stream are transcribed", async () => {
  const fromFile = await client().audio.transcriptions.create({
    file: await toFile(fs.readFileSync(clip), "clip.wav"),
    model: "x_asr_zh_en",
  });
  assert.ok(wordErrorRate(SPOKEN, fromFile.text) <= 0.2, fromFile.text);

  // A read stream goes out with Transfer-Encoding: chunked.
  const fromStream = await client().audio.transcriptions.create({
    file: fs.createReadStream(clip),
    model: "x_asr_zh_en",
  });
  assert.equal(fromStream.text, fromFile.text);
});

test("text, srt, vtt and json formats", async () => {
  const ask = (response_format) =>
    client().audio.transcriptions.create({ file: fs.createReadStream(clip), model: "x_asr_zh_en", response_format });
  const text = await ask("text");
  assert.equal(typeof text, "string");
  assert.ok(wordErrorRate(SPOKEN, text) <= 0.2, text);

  const srt = await ask("srt");
  assert.match(srt, /^1\n00:00:0\d,\d{3} --> 00:00:\d\d,\d{3}\n/);
  const vtt = await ask("vtt");
  assert.match(vtt, /^WEBVTT\n\n00:00:0\d\.\d{3} --> 00:00:\d\d\.\d{3}\n/);

  const json = await ask("json");
  assert.equal(json.text, text);
  assert.equal(json.task, "transcribe");
  assert.equal(json.duration, null);
  assert.ok(Array.isArray(json.segments) && json.segments.length > 0);
  assert.equal(typeof json.segments[0].start, "number");
});

test("a wrong key is an authentication error", async () => {
  await assert.rejects(
    client("wrong-key").audio.transcriptions.create({ file: fs.createReadStream(clip), model: "x_asr_zh_en" }),
    (error) => {
      assert.ok(error instanceof AuthenticationError, String(error));
      assert.equal(error.status, 401);
      assert.equal(error.error.message, "missing or invalid API key");
      return true;
    });
});

test("an unknown model is an error in our envelope", async () => {
  await assert.rejects(
    client().audio.transcriptions.create({ file: fs.createReadStream(clip), model: "whisper-1" }),
    (error) => {
      assert.ok(error instanceof InternalServerError, String(error));
      assert.equal(error.status, 500);
      assert.deepEqual(error.error, {
        code: null,
        // Speech models only.
        message: "unknown model 'whisper-1'. Available: x_asr_zh_en, x_asr_zh_en_160ms",
        param: null,
        type: "invalid_request_error",
      });
      return true;
    });
});
