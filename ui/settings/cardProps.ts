import type { Settings } from '../model/types';
import type { SetSetting } from './setSetting';

/** What a card of data-set settings needs. */
export interface SettingsCardProps {
  settings: Settings;
  setSetting: SetSetting;
}

/** A stored text setting as a field shows it. */
export function textOf(value: unknown, absent = ''): string {
  return value === undefined || value === null ? absent : String(value);
}
