# Each hero's clip for each runner kind: an idle loop ("idle_start".."idle_end") and an attack
# ("attack_start".."attack_end", the beam is aimed until "attack_release"). The beam starts at
# "attack_marker"; the battle reads "centre_marker" and "floor_marker".

instance character_HorizontalRunning_Tavo HERO=Tavo COLOUR=120,170,70
instance character_HorizontalRunning_Brant HERO=Brant COLOUR=220,90,50
instance character_HorizontalRunning_Nessa HERO=Nessa COLOUR=120,200,220
instance character_HorizontalRunning_Iru HERO=Iru COLOUR=60,110,210
instance character_HorizontalRunning_Pemo HERO=Pemo COLOUR=230,110,170
instance character_VerticalRunning_Tavo HERO=Tavo COLOUR=120,170,70
instance character_VerticalRunning_Brant HERO=Brant COLOUR=220,90,50
instance character_VerticalRunning_Nessa HERO=Nessa COLOUR=120,200,220
instance character_VerticalRunning_Iru HERO=Iru COLOUR=60,110,210
instance character_VerticalRunning_Pemo HERO=Pemo COLOUR=230,110,170
instance character_Falling_Tavo HERO=Tavo COLOUR=120,170,70
instance character_Falling_Brant HERO=Brant COLOUR=220,90,50
instance character_Falling_Nessa HERO=Nessa COLOUR=120,200,220
instance character_Falling_Iru HERO=Iru COLOUR=60,110,210
instance character_Falling_Pemo HERO=Pemo COLOUR=230,110,170
instance character_Standing_Tavo HERO=Tavo COLOUR=120,170,70
instance character_Standing_Brant HERO=Brant COLOUR=220,90,50
instance character_Standing_Nessa HERO=Nessa COLOUR=120,200,220
instance character_Standing_Iru HERO=Iru COLOUR=60,110,210
instance character_Standing_Pemo HERO=Pemo COLOUR=230,110,170
instance character_HorizontalEcobike_Tavo HERO=Tavo COLOUR=120,170,70
instance character_HorizontalEcobike_Brant HERO=Brant COLOUR=220,90,50
instance character_HorizontalEcobike_Nessa HERO=Nessa COLOUR=120,200,220
instance character_HorizontalEcobike_Iru HERO=Iru COLOUR=60,110,210
instance character_HorizontalEcobike_Pemo HERO=Pemo COLOUR=230,110,170
instance character_UpEcobike_Tavo HERO=Tavo COLOUR=120,170,70
instance character_UpEcobike_Brant HERO=Brant COLOUR=220,90,50
instance character_UpEcobike_Nessa HERO=Nessa COLOUR=120,200,220
instance character_UpEcobike_Iru HERO=Iru COLOUR=60,110,210
instance character_UpEcobike_Pemo HERO=Pemo COLOUR=230,110,170
instance character_DownRunning_Tavo HERO=Tavo COLOUR=120,170,70
instance character_DownRunning_Brant HERO=Brant COLOUR=220,90,50
instance character_DownRunning_Nessa HERO=Nessa COLOUR=120,200,220
instance character_DownRunning_Iru HERO=Iru COLOUR=60,110,210
instance character_DownRunning_Pemo HERO=Pemo COLOUR=230,110,170
instance character_DownEcobike_Tavo HERO=Tavo COLOUR=120,170,70
instance character_DownEcobike_Brant HERO=Brant COLOUR=220,90,50
instance character_DownEcobike_Nessa HERO=Nessa COLOUR=120,200,220
instance character_DownEcobike_Iru HERO=Iru COLOUR=60,110,210
instance character_DownEcobike_Pemo HERO=Pemo COLOUR=230,110,170

stage 720 1140
frames 60
label 1 idle_start
label 30 idle_end
label 31 attack_start
label 40 attack_release
label 52 attack_end
sprite gladion 360 570 110 170 shape round fill {COLOUR} outline 30 30 30 3 caption "{HERO}"
sprite head 360 690 80 80 shape circle fill {COLOUR} outline 30 30 30 3
marker centre_marker 360 570
marker floor_marker 360 485
marker attack_marker 360 700
anim gladion 1-15 y 570>578
anim gladion 16-30 y 578>570
anim head 1-15 y 690>698
anim head 16-30 y 698>690
anim gladion 31-40 sy 1>0.9
anim gladion 41-52 sy 0.9>1
