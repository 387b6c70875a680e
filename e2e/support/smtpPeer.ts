// A real SMTP server for end-to-end tests: tests/mail/smtp_peer.py (python3-aiosmtpd) on
// 127.0.0.1 with STARTTLS and a login, and a self-signed certificate for "localhost" made for
// the test, which the harness trusts through --smtp-ca.
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { stopChild } from './childProcess';
import { repoRoot } from './paths';

export interface ReceivedMail {
  mail_from: string;
  rcpt_tos: string[];
  from: string;
  to: string;
  subject: string;
  body: string;
  login: string | null;
}

export interface SmtpPeer {
  port: number;
  /** The CA file a client must trust to reach the peer (its own certificate). */
  caFile: string;
  /** Every message received so far. */
  messages(): ReceivedMail[];
  close(): Promise<void>;
}

export async function startSmtpPeer(login: { user: string; password: string }): Promise<SmtpPeer> {
  const dir = mkdtempSync(join(tmpdir(), 'brevlin-e2e-smtp-'));
  const cert = join(dir, 'cert.pem');
  const key = join(dir, 'key.pem');
  const made = spawnSync('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-keyout', key,
    '-out', cert, '-days', '2', '-subj', '/CN=localhost', '-addext', 'subjectAltName=DNS:localhost',
  ], { encoding: 'utf8' });
  if (made.status !== 0) throw new Error(`openssl could not make the test certificate: ${made.stderr}`);
  const out = join(dir, 'received.jsonl');
  const child = spawn('/usr/bin/python3', [
    join(repoRoot, 'tests', 'mail', 'smtp_peer.py'), '--mode', 'starttls', '--cert', cert, '--key', key,
    '--out', out, '--user', login.user, '--password', login.password,
  ], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  const port = await new Promise<number>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`the SMTP peer did not start: ${stderr}`)), 15_000);
    createInterface({ input: child.stdout! }).on('line', (line) => {
      const match = /^PORT (\d+)$/.exec(line.trim());
      if (match) {
        clearTimeout(timer);
        resolve(Number(match[1]));
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the SMTP peer exited with ${code} (is python3-aiosmtpd installed?): ${stderr}`));
    });
  });
  return {
    port,
    caFile: cert,
    messages() {
      if (!existsSync(out)) return [];
      return readFileSync(out, 'utf8')
        .split('\n')
        .filter((line) => line !== '')
        .map((line) => JSON.parse(line) as ReceivedMail);
    },
    async close() {
      await stopChild(child);
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
