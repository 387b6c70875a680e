// The programs that read the report's exports as a user's tools would: Python's csv module
// and LibreOffice Calc (headless).
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';

function run(command: string, args: string[], env: NodeJS.ProcessEnv = process.env, timeout = 60_000): string {
  const result = spawnSync(command, args, { encoding: 'utf8', env, timeout });
  if (result.error) throw result.error;
  if (result.status !== 0) throw new Error(`${command} exited with ${result.status}: ${result.stderr}`);
  return result.stdout;
}

/** The rows Python's csv module reads from the file. */
export function pythonCsvRows(path: string): string[][] {
  const script = 'import csv, json, sys\nwith open(sys.argv[1], newline="", encoding="utf-8") as f:\n    print(json.dumps(list(csv.reader(f))))';
  return JSON.parse(run('/usr/bin/python3', ['-c', script, path])) as string[][];
}

/** A cell as LibreOffice writes it to CSV: a text (quoted) or a number (not quoted). */
export type SheetCell = { text: string } | { number: number } | null;

/** Reads CSV that quotes every text cell, keeping apart texts, numbers and empty cells. */
export function typedCsvCells(csv: string): SheetCell[][] {
  const rows: SheetCell[][] = [];
  let row: SheetCell[] = [];
  let i = 0;
  const endCell = (cell: SheetCell) => {
    row.push(cell);
    if (csv[i] === ',') i++;
    else if (csv[i] === '\n' || i >= csv.length) {
      rows.push(row);
      row = [];
      i++;
    } else throw new Error(`unexpected ${JSON.stringify(csv[i])} at ${i}`);
  };
  while (i < csv.length) {
    if (csv[i] === '"') {
      let text = '';
      i++;
      for (;;) {
        if (csv[i] === '"' && csv[i + 1] === '"') {
          text += '"';
          i += 2;
        } else if (csv[i] === '"') {
          i++;
          break;
        } else if (i >= csv.length) throw new Error('unterminated quoted cell');
        else text += csv[i++];
      }
      endCell({ text });
    } else {
      let raw = '';
      while (i < csv.length && csv[i] !== ',' && csv[i] !== '\n') raw += csv[i++];
      endCell(raw === '' ? null : { number: Number(raw) });
    }
  }
  return rows;
}

/**
 * Opens a workbook in LibreOffice Calc without a display and saves its first sheet as UTF-8
 * CSV with every text cell quoted and numbers written as values. A CSV file is read as UTF-8
 * with the comma as separator, the way a user imports it.
 */
export function libreOfficeCsv(workbookPath: string): string {
  const work = mkdtempSync(join(tmpdir(), 'brevlin-e2e-soffice-'));
  try {
    // A profile of its own, so runs never share or wait for another instance's profile.
    run(
      'soffice',
      [
        `-env:UserInstallation=file://${join(work, 'profile')}`,
        '--headless',
        '--norestore',
        ...(workbookPath.endsWith('.csv') ? ['--infilter=CSV:44,34,76,1'] : []),
        '--convert-to',
        'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true',
        '--outdir',
        join(work, 'out'),
        workbookPath,
      ],
      { ...process.env, HOME: work },
      420_000,
    );
    const [written] = readdirSync(join(work, 'out'));
    if (!written) throw new Error(`LibreOffice wrote nothing for ${basename(workbookPath)}`);
    return readFileSync(join(work, 'out', written), 'utf8');
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
