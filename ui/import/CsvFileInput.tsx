import type { ChangeEvent } from 'react';
import { showToast } from '../model/toast';
import { readText } from '../shell/fileDrop';

interface Props {
  label: string;
  onText: (text: string) => void;
}

/** A CSV file chooser that hands over the chosen file's text. */
export function CsvFileInput({ label, onText }: Props) {
  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const input = event.currentTarget;
    const file = input.files?.[0];
    if (!file) return;
    readText(file)
      .then(onText)
      .catch((error: unknown) => showToast(`Could not read ${file.name}: ${error instanceof Error ? error.message : String(error)}`))
      // Choosing the same file again, after an import, reads it afresh.
      .finally(() => (input.value = ''));
  };
  return <input type="file" accept=".csv,text/csv" aria-label={label} onChange={onChange} />;
}
